// The text of a file a benchmark runs on. A run without its input measures
// nothing, so an empty or missing file stops the program.
#pragma once

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

inline std::string readBenchFile(char const* path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  if (s.str().empty()) {
    std::cerr << "cannot read " << path << "\n";
    std::exit(1);
  }
  return s.str();
}
