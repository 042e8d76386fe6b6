/*
 * Builds and takes apart command-line text. Text put through quoteArgument comes back unchanged
 * from splitCommandLine as long as it isn't the program word, which follows simpler rules without
 * escapes. formatNumber gives numbers a fixed form that needs no quoting.
 */
#include "command_line.h"

#include <charconv>
#include <cmath>

namespace abx {

std::string quoteArgument(std::string const& text) {
    // The quotes are added even when not needed, so empty text still arrives as an argument.
    std::string out = "\"";
    std::size_t backslashes = 0;
    for (char c : text) {
        if (c == '\\') {
            // Held back until the next character shows whether they must be doubled.
            ++backslashes;
            continue;
        }
        if (c == '"') {
            // One backslash before a quote becomes three: two for itself and one for the quote.
            out.append(backslashes * 2 + 1, '\\');
        } else {
            out.append(backslashes, '\\');
        }
        backslashes = 0;
        out.push_back(c);
    }
    out.append(backslashes * 2, '\\');
    out.push_back('"');
    return out;
}

std::vector<std::string> splitCommandLine(std::string const& line) {
    std::vector<std::string> args;
    std::size_t i = 0;
    std::size_t const n = line.size();
    // The program word.
    std::string first;
    if (i < n && line[i] == '"') {
        ++i;
        while (i < n && line[i] != '"') first.push_back(line[i++]);
        if (i < n) ++i;
    } else {
        while (i < n && line[i] != ' ' && line[i] != '\t') first.push_back(line[i++]);
    }
    // Pushed even when empty, so the result has at least one element.
    args.push_back(first);
    while (true) {
        while (i < n && (line[i] == ' ' || line[i] == '\t')) ++i;
        if (i >= n) break;
        std::string arg;
        bool quoted = false;
        while (i < n) {
            char const c = line[i];
            if (!quoted && (c == ' ' || c == '\t')) break;
            if (c == '\\') {
                std::size_t count = 0;
                while (i < n && line[i] == '\\') {
                    ++count;
                    ++i;
                }
                if (i < n && line[i] == '"') {
                    // Three backslashes and a quote give one backslash and a literal quote. After
                    // an even count the quote is left for the next pass, which opens or closes
                    // with it.
                    arg.append(count / 2, '\\');
                    if (count % 2 == 1) {
                        arg.push_back('"');
                        ++i;
                    }
                } else {
                    arg.append(count, '\\');
                }
                continue;
            }
            if (c == '"') {
                // "a""b" gives a"b as one argument, and the quoted part stays open.
                if (quoted && i + 1 < n && line[i + 1] == '"') {
                    arg.push_back('"');
                    i += 2;
                    continue;
                }
                quoted = !quoted;
                ++i;
                continue;
            }
            arg.push_back(c);
            ++i;
        }
        // An argument written as "" arrives here empty and is kept.
        args.push_back(arg);
    }
    return args;
}

std::string formatNumber(double value) {
    if (!std::isfinite(value)) return std::isnan(value) ? "nan" : (value < 0 ? "-inf" : "inf");
    // The longest finite value needs 317 characters: a sign, 309 digits, the dot and six decimals.
    // to_chars writes no terminator, so the length comes from result.ptr.
    char text[512];
    auto const result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 6);
    return std::string(text, result.ptr);
}

}  // namespace abx
