// tw7_data_file_tool: enciphers one of our own data files with the keys of
// its kind, as the plug-ins decipher it.
//
//   tw7_data_file_tool <kind> <plain file> <enciphered file> [cbc|ecb]
//
// <kind> is one of the data-file kinds ("MonitorCapability", "GA4Params",
// ...); the mode defaults to cbc. Keys are never printed.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "runtime/decrypt.h"

int main(int argc, char** argv) {
    if (argc < 4 || argc > 5) {
        std::fprintf(stderr, "usage: tw7_data_file_tool <kind> <plain file> <enciphered file> [cbc|ecb]\n");
        return 2;
    }
    std::string const mode = argc == 5 ? argv[4] : "cbc";
    if (mode != "cbc" && mode != "ecb") {
        std::fprintf(stderr, "tw7_data_file_tool: mode must be cbc or ecb\n");
        return 2;
    }
    std::ifstream in(argv[2], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "tw7_data_file_tool: cannot read %s\n", argv[2]);
        return 1;
    }
    std::vector<uint8_t> const plain((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<uint8_t> const cipher =
        tw7::encryptDataFile(argv[1], plain, mode == "ecb" ? tw7::DataFileMode::Ecb : tw7::DataFileMode::Cbc);
    if (cipher.empty()) {
        std::fprintf(stderr, "tw7_data_file_tool: unknown data file kind %s\n", argv[1]);
        return 1;
    }
    std::ofstream out(argv[3], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<char const*>(cipher.data()), static_cast<std::streamsize>(cipher.size()));
    if (!out) {
        std::fprintf(stderr, "tw7_data_file_tool: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
