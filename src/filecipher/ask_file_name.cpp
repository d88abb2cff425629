#include "common/platform.h"
#include "filecipher/fileward.h"
#include "filecipher/fileward_state.h"
#include "filecipher/fileward_texts.h"
#include "filecipher/put_at_column.h"

void ask_file_name() {
    for (const text::PlacedLine& line : text::BANNER) put_line_at_column(line.column, line.text);
    put_text(text::ASK_NAME);
    fileward.file_name.assign(read_line(FileNameText::capacity));
    if (fileward.file_name.empty()) end_program(1);
}
