#include "common/config_file.h"

#include "platform/platform.h"

void finish_interrupted_configuration() {
    const int handle = file_open(CONFIG_FILE_NAME, FileMode::read);
    if (handle != no_file) {
        file_close(handle);
        file_delete(CONFIG_WORK_FILE_NAME);
    } else {
        file_rename(CONFIG_WORK_FILE_NAME, CONFIG_FILE_NAME);
    }
}
