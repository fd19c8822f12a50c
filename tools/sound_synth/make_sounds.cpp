// Writes the game's synthesised sounds (synth.h) as WAV files into a folder, content/sounds when
// run by `make sounds`:
//
//     ridgeline_make_sounds FOLDER
//
// Exits 0 when every file is written, 1 when one cannot be, 2 for a mistake in its usage.

#include "tools/sound_synth/synth.h"
#include "tools/sound_synth/wav_file.h"

#include <filesystem>
#include <fstream>
#include <iostream>

int main(int argc, char** argv) {
    if (argc != 2 || std::string_view(argv[1]).empty()) {
        std::cerr << "usage: ridgeline_make_sounds FOLDER\n";
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        std::cerr << "cannot make " << folder.string() << ": " << error.message() << "\n";
        return 1;
    }
    for (const rl::synth::MadeSound& sound : rl::synth::GameSounds()) {
        const std::vector<uint8_t> wav = rl::synth::EncodeWav(sound.make(), rl::synth::kSampleRate, 1);
        const std::filesystem::path file = folder / sound.file;
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(wav.data()), std::streamsize(wav.size()));
        out.close();
        if (!out) {
            std::cerr << "cannot write " << file.string() << "\n";
            return 1;
        }
        std::cout << file.string() << "\n";
    }
    return 0;
}
