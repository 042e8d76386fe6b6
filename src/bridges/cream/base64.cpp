#include "base64.h"

namespace {

char const kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

int value_of(char c, char c62, char c63) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == c62) return 62;
  if (c == c63) return 63;
  return -1;
}

}  // namespace

void base64_encode(std::string& out, void const* data, std::size_t size, char c62, char c63, char pad) {
  auto const* bytes = static_cast<std::uint8_t const*>(data);
  auto const letter = [&](unsigned v) { return v < 62 ? kLetters[v] : (v == 62 ? c62 : c63); };
  out.reserve(out.size() + (size + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= size; i += 3) {
    unsigned const v = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
    out += letter((v >> 18) & 63);
    out += letter((v >> 12) & 63);
    out += letter((v >> 6) & 63);
    out += letter(v & 63);
  }
  if (size - i == 1) {
    unsigned const v = bytes[i] << 16;
    out += letter((v >> 18) & 63);
    out += letter((v >> 12) & 63);
    out += pad;
    out += pad;
  } else if (size - i == 2) {
    unsigned const v = (bytes[i] << 16) | (bytes[i + 1] << 8);
    out += letter((v >> 18) & 63);
    out += letter((v >> 12) & 63);
    out += letter((v >> 6) & 63);
    out += pad;
  }
}

bool base64_decode(std::vector<std::uint8_t>& out, std::string const& text, char c62, char c63, char pad) {
  if (text.size() % 4 != 0) return false;
  for (std::size_t i = 0; i < text.size(); i += 4) {
    char const* g = text.data() + i;
    if (g[0] == pad || g[1] == pad) return false;
    int const a = value_of(g[0], c62, c63);
    int const b = value_of(g[1], c62, c63);
    if (a < 0 || b < 0) return false;
    if (g[2] == pad) {
      out.push_back(static_cast<std::uint8_t>((a << 2) | (b >> 4)));
      return true;
    }
    int const c = value_of(g[2], c62, c63);
    if (c < 0) return false;
    if (g[3] == pad) {
      out.push_back(static_cast<std::uint8_t>((a << 2) | (b >> 4)));
      out.push_back(static_cast<std::uint8_t>(((b & 15) << 4) | (c >> 2)));
      return true;
    }
    int const d = value_of(g[3], c62, c63);
    if (d < 0) return false;
    out.push_back(static_cast<std::uint8_t>((a << 2) | (b >> 4)));
    out.push_back(static_cast<std::uint8_t>(((b & 15) << 4) | (c >> 2)));
    out.push_back(static_cast<std::uint8_t>(((c & 3) << 6) | d));
  }
  return true;
}
