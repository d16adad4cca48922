// A program that WAITRUN tests start: it writes each argument it received,
// length-prefixed, to the file named by $ARGS_RECORD and exits with the
// code given in $ARGS_EXIT_CODE.
#include <cstdio>
#include <cstdlib>
#include <string_view>

int main(int argc, char** argv) {
  const char* record = std::getenv("ARGS_RECORD");
  if (record == nullptr) return 99;
  std::FILE* out = std::fopen(record, "wb");
  if (out == nullptr) return 98;
  for (int i = 1; i < argc; ++i) {
    std::string_view argument(argv[i]);
    std::fprintf(out, "%zu:", argument.size());
    std::fwrite(argument.data(), 1, argument.size(), out);
    std::fputc('\n', out);
  }
  std::fclose(out);
  const char* code = std::getenv("ARGS_EXIT_CODE");
  return code ? std::atoi(code) : 0;
}
