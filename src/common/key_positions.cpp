#include "common/key_positions.h"

#include "platform/platform.h"

namespace {

// The typing keys of a US keyboard, scan codes 02h to 35h: the character of each without and with
// Shift, 0 for the keys that are no typing key (Backspace, Tab, Enter, Ctrl, the left Shift).
constexpr uint8_t FIRST_TYPING_SCAN = 0x02;
constexpr uint8_t LAST_TYPING_SCAN = 0x35;
constexpr char US_PLAIN[] = "1234567890-=\0\0qwertyuiop[]\0\0asdfghjkl;'`\0\\zxcvbnm,./";
constexpr char US_SHIFTED[] = "!@#$%^&*()_+\0\0QWERTYUIOP{}\0\0ASDFGHJKL:\"~\0|ZXCVBNM<>?";
static_assert(sizeof US_PLAIN == LAST_TYPING_SCAN - FIRST_TYPING_SCAN + 2, "one per scan code");
static_assert(sizeof US_SHIFTED == sizeof US_PLAIN, "one per scan code");

// Keys with scan codes of their own that a US keyboard types like another: the key left of Z on
// a 102-key keyboard (as the one above Enter), the keypad's decimal key.
constexpr uint8_t SCAN_102ND_KEY = 0x56;
constexpr uint8_t SCAN_BACKSLASH = 0x2B;
constexpr uint8_t SCAN_KEYPAD_DECIMAL = 0x53;

constexpr uint8_t SCAN_ESCAPE = 0x01, SCAN_BACKSPACE = 0x0E, SCAN_TAB = 0x0F, SCAN_ENTER = 0x1C,
                  SCAN_SPACE = 0x39, SCAN_DIGIT_TWO = 0x03;
constexpr uint8_t ALT_DIGIT_ROW = 0x78 - FIRST_TYPING_SCAN;  // Alt+1 is 78h ... Alt+= 83h
constexpr uint8_t LAST_DIGIT_ROW_SCAN = 0x0D;

bool is_letter(uint8_t character) {
    return static_cast<uint8_t>((character | 0x20) - 'a') <= 'z' - 'a';
}

// The control character a US BIOS gives for Ctrl with the key: letters and [ \ ] their own,
// 2 6 - the one of their shifted @ ^ _ (Ctrl-2 gives 0 with its scan code); -1 for none.
int us_control(uint8_t plain, uint8_t shifted) {
    if (is_letter(plain) || static_cast<uint8_t>(plain - '[') <= ']' - '[') return plain & 0x1F;
    if (static_cast<uint8_t>(shifted - '@') <= '_' - '@') return shifted & 0x1F;
    return -1;
}

}  // namespace

PasswordKey password_key(KeyPress press) {
    const uint8_t character = press.character;
    const uint8_t flags = press.shift_flags;
    uint8_t scan = press.scan_code;
    PasswordKey key = {1, {character, scan}};  // what the BIOS gave
    if (character == 0) {
        key.count = 2;
        return key;
    }
    if (scan == SCAN_KEYPAD_DECIMAL) {
        key.bytes[0] = '.';
        return key;
    }
    if (scan == SCAN_102ND_KEY) scan = SCAN_BACKSLASH;
    const uint8_t at = static_cast<uint8_t>(scan - FIRST_TYPING_SCAN);
    if (at > LAST_TYPING_SCAN - FIRST_TYPING_SCAN) return key;
    const uint8_t plain = static_cast<uint8_t>(US_PLAIN[at]);
    const uint8_t shifted = static_cast<uint8_t>(US_SHIFTED[at]);
    if (plain == 0) return key;
    const bool letter_key = is_letter(plain);
    if (flags & key_shift::alt) {
        key = {2, {0, scan}};
        if (!letter_key) {
            if (scan > LAST_DIGIT_ROW_SCAN) key.count = 0;
            key.bytes[1] = static_cast<uint8_t>(scan + ALT_DIGIT_ROW);
        }
        return key;
    }
    // A control character with Ctrl held, or the one the key gives with Ctrl on a US keyboard;
    // other characters below 20h are a layout's glyphs (KEYB GR gives CP437's 15h for Shift+3).
    const int control = us_control(plain, shifted);
    if (character < ' ' && ((flags & key_shift::ctrl) || control == character)) {
        key.bytes[0] = static_cast<uint8_t>(control);
        if (control < 0) key.count = 0;
        if (control == 0) key.count = 2;  // Ctrl-2: 0 and its scan code
        return key;
    }
    const bool caps = (flags & key_shift::caps_lock) != 0;
    bool with_shift = character == shifted || (flags & key_shift::shift);
    if (is_letter(character)) with_shift = (character < 'a') != caps;
    if (letter_key) with_shift = with_shift != caps;
    key.bytes[0] = with_shift ? shifted : plain;
    return key;
}

namespace {

uint8_t g_second_byte = 0;
bool g_second_pending = false;

}  // namespace

uint8_t read_password_key() {
    if (g_second_pending) {
        g_second_pending = false;
        return g_second_byte;
    }
    for (;;) {
        const PasswordKey key = password_key(read_key_press());
        if (key.count == 0) continue;
        g_second_pending = key.count == 2;
        g_second_byte = key.bytes[1];
        return key.bytes[0];
    }
}

KeyPress us_key_press(uint8_t character) {
    struct OwnKey {
        uint8_t character, scan_code;
    };
    static constexpr OwnKey OWN_KEYS[] = {
        {key::escape, SCAN_ESCAPE}, {key::backspace, SCAN_BACKSPACE},
        {key::tab, SCAN_TAB},       {key::enter, SCAN_ENTER},
        {'\n', SCAN_ENTER},         {' ', SCAN_SPACE},
        {0x7F, SCAN_BACKSPACE},     {0, SCAN_DIGIT_TWO},
    };
    for (const OwnKey& own : OWN_KEYS) {
        if (own.character != character) continue;
        const bool with_ctrl = character == '\n' || character == 0x7F || character == 0;
        return {character, own.scan_code, with_ctrl ? key_shift::ctrl : uint8_t{0}};
    }
    for (int at = 0; at <= LAST_TYPING_SCAN - FIRST_TYPING_SCAN; ++at) {
        const uint8_t plain = static_cast<uint8_t>(US_PLAIN[at]);
        const uint8_t shifted = static_cast<uint8_t>(US_SHIFTED[at]);
        const uint8_t scan = static_cast<uint8_t>(FIRST_TYPING_SCAN + at);
        if (plain == 0) continue;
        if (character == plain) return {character, scan, 0};
        if (character == shifted) return {character, scan, key_shift::left_shift};
        if (character < ' ' && us_control(plain, shifted) == character) {
            return {character, scan, key_shift::ctrl};
        }
    }
    return {character, 0, 0};
}
