// Command lines by the Windows rules: a text argument is quoted so that it
// arrives as one argument whatever quotes and backslashes it holds, and a
// command line is split back into its argument vector the way the
// platform's start-up code splits it.
#pragma once

#include <string>
#include <vector>

namespace abx {

// "text" with each quote escaped by a backslash and the backslashes before a
// quote (or before the closing quote) doubled.
std::string quoteArgument(std::string const& text);

// The first word ends at the first blank or tab, or at its closing quote
// when it starts with one, with no escapes. In the others: blanks and tabs
// outside quotes separate; 2n backslashes before a quote give n and the
// quote opens or closes; 2n+1 give n and a literal quote; other backslashes
// are literal; a quote right after a closing quote inside a quoted part is a
// literal quote.
std::vector<std::string> splitCommandLine(std::string const& line);

// Six decimals with a dot, whatever the process locale.
std::string formatNumber(double value);

}  // namespace abx
