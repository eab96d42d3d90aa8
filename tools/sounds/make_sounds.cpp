// Writes Wrenmail's own sound for every file of the sound table: make_sounds DIRECTORY.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include "setup/sound_table.h"
#include "sound_synth.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make_sounds DIRECTORY\n";
    return 2;
  }
  for (std::string_view file : wm::kSoundFiles) {
    std::vector<wm::sounds::Note> notes = wm::sounds::NotesFor(file);
    if (notes.empty()) {
      std::cerr << file << ": no sound is made for it\n";
      return 1;
    }
    std::string bytes = wm::sounds::WaveFile(wm::sounds::Render(notes));
    std::string target = std::string(argv[1]) + "/" + std::string(file);
    // Written beside the target and renamed, so a failed build leaves no half file behind.
    std::string temporary = target + ".tmp";
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out || std::rename(temporary.c_str(), target.c_str()) != 0) {
      std::cerr << target << ": cannot be written\n";
      std::remove(temporary.c_str());
      return 1;
    }
  }
  return 0;
}
