#include "common/file_lookup.h"
#include "common/types.h"
#include "filecipher/fileward.h"
#include "filecipher/fileward_texts.h"

void require_cipher_tools() {
    if (find_required(CIPHER_BATCH_NAME).empty()) missing_tool_page(text::BATCH_MISSING);
    if (find_required(CIPHER_PROGRAM_A_NAME).empty()) missing_tool_page(text::PROGRAM_A_MISSING);
}
