// Texts of ICC signatures: the printable form of a signature or a two-letter
// code, and the ICC names of tag types and tag signatures. Pure functions.
#pragma once

#include <cstdint>

namespace iccwrap {

// Writes at most four characters and a NUL into out (5 bytes).
void sigToText(uint32_t sig, char* out);
uint32_t textToSig(const char* text);
// Writes at most two characters and a NUL into out (3 bytes).
void codeToText(uint16_t code, char* out);
uint16_t textToCode(const char* text);
// The ICC name, or null when the signature has none here.
const char* tagTypeName(uint32_t type);
const char* tagSigName(uint32_t sig);

}  // namespace iccwrap
