#include <cstdio>
#include <string>
int main(int argc, char** argv) {
  std::string dir = argc > 1 ? argv[1] : ".";
  for (const char* n : {"brick1.dat", "brick2.dat", "brick4.dat"}) {
    FILE* f = std::fopen((dir + "/" + n).c_str(), "wb");
    if (f) std::fclose(f);
  }
  return 0;
}
