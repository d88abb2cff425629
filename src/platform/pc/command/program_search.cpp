// Program lookup.
#include "program_search.h"

#include <vector>

#include "dos_names.h"

namespace command {
namespace {

constexpr const char* PROGRAM_EXTENSIONS[] = {"COM", "EXE", "BAT"};

bool probe(const dosfs::FileSystem& files, const std::string& candidate, ProgramFound& found) {
    std::string host_path;
    if (files.find_file(candidate, host_path) != dosfs::ok) return false;
    std::string full;
    if (files.full_path(candidate, full) != dosfs::ok) return false;
    found.found = true;
    found.dos_path = full;
    found.batch = full.size() >= 4 && full.compare(full.size() - 4, 4, ".BAT") == 0;
    return true;
}

}  // namespace

ProgramFound find_program(const dosfs::FileSystem& files, std::string_view word,
                          std::string_view path_list) {
    ProgramFound found;
    std::string directory, name;
    split_path(word, directory, name);
    if (name.empty() || has_wildcard(word)) return found;

    std::vector<std::string> names;
    const size_t dot = name.find('.');
    if (dot != std::string::npos) {
        const std::string extension = dosfs::upper_case(name.substr(dot + 1));
        bool allowed = false;
        for (const char* known : PROGRAM_EXTENSIONS) allowed = allowed || extension == known;
        if (!allowed) return found;
        names.push_back(std::string(word));
    } else {
        for (const char* extension : PROGRAM_EXTENSIONS)
            names.push_back(std::string(word) + "." + extension);
    }
    if (!dosfs::valid_name(dosfs::upper_case(names.front().substr(directory.size())))) return found;

    for (const std::string& candidate : names) {
        if (probe(files, candidate, found)) return found;
    }
    if (!directory.empty()) return found;

    size_t at = 0;
    while (at <= path_list.size()) {
        size_t cut = path_list.find(';', at);
        if (cut == std::string_view::npos) cut = path_list.size();
        std::string entry(path_list.substr(at, cut - at));
        at = cut + 1;
        if (entry.empty()) continue;
        if (entry.back() != '\\' && entry.back() != ':') entry.push_back('\\');
        for (const std::string& candidate : names) {
            if (probe(files, entry + candidate, found)) return found;
        }
    }
    return found;
}

}  // namespace command
