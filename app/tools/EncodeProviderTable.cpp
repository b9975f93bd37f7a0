// Build tool: turns the readable provider table (name=value lines) into the letter-pair header
// the program carries.
//   EncodeProviderTable <providers.txt> <output header>
// Lines starting with "#" and blank lines are left out; carriage returns are dropped; every kept
// line ends with a line feed. Each byte becomes base + high four bits, base + low four bits,
// base = buf_getseed() (BinToStr). Exit status 0 when the header was written, 1 otherwise.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "kwlib/text/Numbers.h"

namespace {

bool Blank(const std::string& line) { return line.find_first_not_of(" \t") == std::string::npos; }

std::string PlainTable(std::istream& in) {
  std::string table;
  std::string line;
  while (std::getline(in, line)) {
    std::string kept;
    for (char c : line) {
      if (c != '\r') kept += c;
    }
    if (Blank(kept) || kept[0] == '#') continue;
    table += kept;
    table += '\n';
  }
  return table;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: EncodeProviderTable <providers.txt> <output header>\n";
    return 1;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::cerr << "EncodeProviderTable: cannot read " << argv[1] << "\n";
    return 1;
  }
  const std::string plain = PlainTable(in);
  const std::string encoded = BinToStr(plain.data(), static_cast<int>(plain.size()));
  std::ostringstream header;
  header << "// The provider table in letter-pair form, made at build time from\n"
            "// app/resources/providers.txt by EncodeProviderTable. Do not edit.\n"
            "#pragma once\n\n"
            "inline constexpr char kEncodedProviderTableData[] =\n";
  if (encoded.empty()) header << "    \"\"";
  for (std::size_t i = 0; i < encoded.size(); i += 96) {
    header << "    \"";
    for (char c : encoded.substr(i, 96)) {
      if (c == '"' || c == '\\') header << '\\';
      header << c;
    }
    header << "\"";
    if (i + 96 < encoded.size()) header << "\n";
  }
  header << ";\n";
  std::string temp = std::string(argv[2]) + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << header.str();
    out.flush();
    if (!out) {
      std::cerr << "EncodeProviderTable: cannot write " << temp << "\n";
      return 1;
    }
  }
  if (std::rename(temp.c_str(), argv[2]) != 0) {
    std::cerr << "EncodeProviderTable: cannot replace " << argv[2] << "\n";
    return 1;
  }
  return 0;
}
