// SCRSAVE.COM, a test tool: saves the text screen (B800h:0000h, 2000 character/attribute pairs)
// and then the cursor column and row (from 0) to the file named in its command tail.
#include "platform/dos/real_mode.h"
#include "platform/platform.h"

void screen_saver_main() {
    static uint8_t cells[screen_cells * 2 + 2];
    for (int at = 0; at < screen_cells * 2; ++at)
        cells[at] = dos::far_read8(dos::VIDEO_SEGMENT, static_cast<uint16_t>(at));
    cells[screen_cells * 2] = bios_data_read(bios_data::cursor_column);
    cells[screen_cells * 2 + 1] = bios_data_read(bios_data::cursor_row);
    Text255 name = command_tail();
    int first = 0;
    while (first < name.size() && name[first] == ' ') ++first;
    int handle = file_open(TextSpan(name.data() + first, name.size() - first), FileMode::create);
    if (handle == no_file) end_program(1);
    bool written = file_write(handle, cells, sizeof cells) == sizeof cells;
    end_program(file_close(handle) && written ? 0 : 1);
}
