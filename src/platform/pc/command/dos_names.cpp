// Rules of DOS names.
#include "dos_names.h"

namespace command {
namespace {

void split_extension(std::string_view name, std::string_view& base, std::string_view& extension) {
    const size_t dot = name.find('.');
    base = name.substr(0, dot);
    extension = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
}

std::string field_by_pattern(std::string_view pattern, std::string_view source, size_t width) {
    std::string field;
    for (size_t i = 0; i < pattern.size() && field.size() < width; ++i) {
        if (pattern[i] == '*') {
            for (size_t j = i; j < source.size() && field.size() < width; ++j)
                field.push_back(source[j]);
            break;
        }
        if (pattern[i] == '?') {
            if (i < source.size()) field.push_back(source[i]);
            continue;
        }
        field.push_back(pattern[i]);
    }
    return field;
}

}  // namespace

Device device_of(std::string_view path) {
    std::string directory, name;
    split_path(path, directory, name);
    std::string_view base, extension;
    split_extension(name, base, extension);
    if (!base.empty() && base.back() == ':') base.remove_suffix(1);
    const std::string upper = dosfs::upper_case(base);
    if (upper == "PRN" || upper == "LPT1") return Device::printer;
    if (upper == "NUL") return Device::null;
    if (upper == "CON") return Device::console;
    return Device::none;
}

std::string printer_host_path(const dosfs::FileSystem& files) {
    return files.machine_dir() + "/PRN.TXT";
}

bool has_wildcard(std::string_view path) {
    return path.find_first_of("*?") != std::string_view::npos;
}

bool matches_every_name(std::string_view pattern) {
    std::string_view base, extension;
    split_extension(pattern, base, extension);
    auto whole_field = [](std::string_view field, size_t width) {
        for (size_t i = 0; i < width; ++i) {
            if (i >= field.size()) return false;
            if (field[i] == '*') return true;
            if (field[i] != '?') return false;
        }
        return true;
    };
    return whole_field(base, 8) && whole_field(extension, 3);
}

void split_path(std::string_view path, std::string& directory, std::string& name) {
    size_t cut = path.find_last_of("\\/");
    if (cut == std::string_view::npos && path.size() >= 2 && path[1] == ':') cut = 1;
    if (cut == std::string_view::npos) {
        directory.clear();
        name = std::string(path);
        return;
    }
    directory = std::string(path.substr(0, cut + 1));
    name = std::string(path.substr(cut + 1));
}

bool names_directory_by_form(std::string_view path) {
    if (path.empty()) return false;
    if (path.back() == '\\' || path.back() == '/') return true;
    return path.size() == 2 && path[1] == ':';
}

std::string rename_by_pattern(std::string_view pattern, std::string_view name) {
    std::string_view pattern_base, pattern_extension, name_base, name_extension;
    split_extension(pattern, pattern_base, pattern_extension);
    split_extension(name, name_base, name_extension);
    std::string result = field_by_pattern(pattern_base, name_base, 8);
    const std::string extension = field_by_pattern(pattern_extension, name_extension, 3);
    if (!extension.empty()) result += "." + extension;
    return result;
}

}  // namespace command
