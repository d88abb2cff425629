// Output of the internal commands.
#include "output.h"

namespace command {

bool Output::open_file(const std::string& host_path, bool append) {
    close();
    file_ = std::fopen(host_path.c_str(), append ? "ab" : "wb");
    return file_ != nullptr;
}

void Output::close() {
    if (file_ != nullptr) std::fclose(file_);
    file_ = nullptr;
    null_ = false;
}

void Output::write(std::string_view bytes) {
    if (null_) return;
    if (file_ != nullptr) {
        std::fwrite(bytes.data(), 1, bytes.size(), file_);
        return;
    }
    dos_.console_write(bytes);
}

void Output::line(std::string_view text) {
    write(text);
    write("\r\n");
}

}  // namespace command
