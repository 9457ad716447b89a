/*
 * Scans the text once, counting open brackets outside strings, and stops at the first one past the
 * limit; other syntax errors are left to the parser.
 */
#include "platform/Json.h"

namespace platform {

std::optional<std::string> jsonNestingError(std::string_view text, int maxDepth) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Skips the escaped character, so \" does not end the string.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        switch (c) {
            case '"': inString = true; break;
            case '[':
            case '{':
                // With maxDepth 2, "[[[" fails at i = 2 and reports byte 3.
                if (++depth > maxDepth)
                    return "JSON nested deeper than " + std::to_string(maxDepth) + " levels (at byte " +
                           std::to_string(i + 1) + ")";
                break;
            case ']':
            case '}':
                // Stray closers must not take depth below zero, or later openers would be
                // undercounted.
                if (depth > 0) --depth;
                break;
            default: break;
        }
    }
    return std::nullopt;
}

}  // namespace platform
