// Everything the front-end writes on the screen or hands to the command interpreter, in CP437.
#pragma once

#include "common/types.h"

namespace fileward_text {

// Error pages: the word and the start column of each line.
constexpr const char* ERROR = "Error!";
constexpr int ERROR_COLUMN = 38;
constexpr int MESSAGE_COLUMN = 19;
constexpr const char* BATCH_MISSING = CIPHER_BATCH_NAME " Not Found In Current Directory!";
constexpr const char* PROGRAM_A_MISSING = CIPHER_PROGRAM_A_NAME " Not Found In Current Directory!";

// Banner and prompt.
struct PlacedLine {
    int column;
    const char* text;
};
constexpr PlacedLine BANNER[] = {
    {1, ""},
    {33, "VELDRIX V2.0"},
    {22, "File Encrypting/Decrypting Utility"},
    {1, ""},
};
constexpr const char* ASK_NAME = "File To Encrypt/Decrypt: ";
constexpr const char* NOT_FOUND = "File Not Found In Current Directory!";

// The cipher call: "/C", the batch's base name, the quoted key, the name.
constexpr const char* CIPHER_CALL = "/C " CIPHER_BATCH_BASE " \"";
constexpr const char* CIPHER_CALL_NAME = "\" ";

// After the run.
constexpr const char* SUCCESS = "Success!";
constexpr int SUCCESS_COLUMN = 35;
constexpr int SUCCESS_SWEEPS = 9;
constexpr const char* NOT_STARTED = "Could not execute COMMAND.COM";
// A run that did not take the file from its plain to its enciphered form or back.
constexpr PlacedLine NOT_CHANGED = {23, "Failed! The File Was Left As It Was."};
constexpr PlacedLine NOT_READABLE = {23, "Failed! The File Could Not Be Read."};
constexpr PlacedLine FAILURE_HINT = {
    11, "Check The Key (FILEWARD_KEY), The File And The Free Disk Space."};
// After a recovery that finished or undid an interrupted change of the named file.
constexpr PlacedLine NOW_ENCIPHERED = {27, "The File Is Now Enciphered."};
constexpr PlacedLine NOW_PLAIN = {30, "The File Is Now Plain."};
constexpr PlacedLine NOT_CHANGED_AGAIN = {
    13, "Nothing Else Was Done. Run FILEWARD Again To Change It."};

// A key setting that would change what the command does, or push the name out of the tail.
constexpr PlacedLine KEY_UNUSABLE = {17, "Failed! The Key In FILEWARD_KEY Cannot Be Used."};
constexpr PlacedLine KEY_HINT = {
    9, "At Most 99 Characters, Without Blanks And Without \" , ; < = > |"};

// Files that FILEWARD does not change, each refused before anything is changed: a line that
// says why and a hint, both centred.
struct Refusal {
    const char* line;
    const char* hint;
};
constexpr Refusal DEVICE_REFUSED = {
    "Failed! That Name Is A Device, Not A File.",
    "CON, PRN, AUX, NUL, COM1 To COM4, LPT1 To LPT4 And CLOCK$ Are Devices."};
constexpr Refusal PACKAGE_FILE_REFUSED = {
    "Failed! FILEWARD Does Not Change The Files Of VELDRIX.",
    "Its Programs, Cipher Files, Settings, Passwords And Log Stay As They Are."};
constexpr Refusal READ_ONLY_REFUSED = {"Failed! The File Is Read-Only. It Was Left As It Was.",
                                       "Clear Its Read-Only Attribute (ATTRIB -R) To Change It."};

}  // namespace fileward_text
