#include "tools/common_tools/drive_argument.h"

#include "common/text_chars.h"

namespace {}  // namespace

char drive_argument(TextSpan tail, char default_drive) {
    int first = 0;
    int end = tail.size;
    while (first < end && is_blank(tail[first])) ++first;
    while (end > first && is_blank(tail[end - 1])) --end;
    int length = end - first;
    if (length == 0) return default_drive;
    if (length > 2 || (length == 2 && tail[first + 1] != ':')) return 0;
    uint8_t letter = tail[first];
    if (letter >= 'a' && letter <= 'z') letter = static_cast<uint8_t>(letter - 'a' + 'A');
    if (letter < 'A' || letter > 'Z') return 0;
    return static_cast<char>(letter);
}
