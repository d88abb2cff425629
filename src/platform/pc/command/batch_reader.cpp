// Batch lines and their parameters.
#include "batch_reader.h"

#include <fstream>

#include "line_parser.h"

namespace command {
namespace {

constexpr char CTRL_Z = 0x1A;
constexpr size_t LABEL_LENGTH = 8;
constexpr size_t READ_CHUNK = 512;

std::string upper_label(std::string_view text) {
    std::string label;
    size_t at = 0;
    while (at < text.size() && !is_delimiter(text[at]) && text[at] != '"' && text[at] != '>' &&
           text[at] != '<' && text[at] != '|' && label.size() < LABEL_LENGTH) {
        label.push_back(static_cast<char>(dosfs::upper_case(static_cast<uint8_t>(text[at]))));
        ++at;
    }
    return label;
}

}  // namespace

bool take_line(std::string_view bytes, uint64_t& offset, std::string& line) {
    line.clear();
    if (offset >= bytes.size() || bytes[offset] == CTRL_Z) return false;
    size_t at = offset;
    while (at < bytes.size() && bytes[at] != '\r' && bytes[at] != '\n' && bytes[at] != CTRL_Z) {
        if (line.size() < static_cast<size_t>(MAX_LINE_LENGTH)) line.push_back(bytes[at]);
        ++at;
    }
    if (at < bytes.size() && bytes[at] == '\r') ++at;
    if (at < bytes.size() && bytes[at] == '\n') ++at;
    offset = at;
    return true;
}

BatchLines::Read DiskBatchLines::read_line(const std::string& dos_path, uint64_t& offset,
                                           std::string& line) {
    line.clear();
    std::string host_path;
    if (files_.find_file(dos_path, host_path) != dosfs::ok) return Read::missing;
    std::ifstream file(host_path, std::ios::binary);
    if (!file) return Read::missing;
    file.seekg(static_cast<std::streamoff>(offset));
    // Enough bytes for one line: read on until a line end shows (or the file ends).
    std::string bytes;
    char chunk[READ_CHUNK];
    while (file) {
        file.read(chunk, sizeof chunk);
        bytes.append(chunk, static_cast<size_t>(file.gcount()));
        const size_t end = bytes.find_first_of("\r\n\x1A");
        if (end != std::string::npos && end + 1 < bytes.size()) break;
    }
    uint64_t local = 0;
    if (!take_line(bytes, local, line)) return Read::end;
    offset += local;
    return Read::line;
}

std::vector<std::string> batch_arguments(std::string_view name, std::string_view tail) {
    std::vector<std::string> arguments{std::string(name)};
    for (std::string& argument : split_arguments(tail, false)) arguments.push_back(argument);
    return arguments;
}

std::string expand_parameters(std::string_view line, const std::vector<std::string>& arguments,
                              size_t first,
                              const std::function<std::string(std::string_view)>& env_get) {
    std::string out;
    size_t at = 0;
    while (at < line.size()) {
        const char c = line[at];
        if (c != '%') {
            out.push_back(c);
            ++at;
            continue;
        }
        if (at + 1 >= line.size()) break;  // a lone % at the end
        const char next = line[at + 1];
        if (next == '%') {
            out.push_back('%');
            at += 2;
        } else if (next >= '0' && next <= '9') {
            const size_t index = first + static_cast<size_t>(next - '0');
            if (index < arguments.size()) out += arguments[index];
            at += 2;
        } else {
            const size_t close = line.find('%', at + 1);
            if (close == std::string_view::npos) {
                ++at;  // a lone %: dropped
                continue;
            }
            out += env_get(line.substr(at + 1, close - at - 1));
            at = close + 1;
        }
    }
    return out;
}

bool is_label_line(std::string_view line) {
    size_t at = 0;
    while (at < line.size() && is_delimiter(line[at])) ++at;
    return at < line.size() && line[at] == ':';
}

std::string label_of(std::string_view line) {
    size_t at = 0;
    while (at < line.size() && is_delimiter(line[at])) ++at;
    if (at >= line.size() || line[at] != ':') return "";
    return upper_label(line.substr(at + 1));
}

std::string goto_label(std::string_view rest) {
    size_t at = 0;
    while (at < rest.size() && is_delimiter(rest[at])) ++at;
    if (at < rest.size() && rest[at] == ':') ++at;
    return upper_label(rest.substr(at));
}

}  // namespace command
