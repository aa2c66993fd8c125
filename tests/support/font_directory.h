#pragma once
// Directories of a test's own for the font files: a working directory holding copies of the
// generated fonts (or none), where the test runs; the program's own directory as the fonts'
// second place; XDG_DATA_DIRS, the last; a copy of the program alone, away from the fonts
// built beside the real one. Each goes with everything in it at the end.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "platform/stroke_font.h"

namespace zel {

inline constexpr const char* kFontFiles[] = {"trip.chr", "litt.chr", "sans.chr", "goth.chr"};

inline std::filesystem::path makeTemporaryDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zel-fonts-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("no temporary directory");
    }
    return pattern;
}

inline void copyFontsTo(const std::filesystem::path& directory) {
    for (const char* name : kFontFiles) {
        std::filesystem::copy_file(std::filesystem::path(ZEL_FONT_DIR) / name, directory / name);
    }
}

enum class WithFonts { Yes, No };

class FontDirectory {
  public:
    explicit FontDirectory(WithFonts fonts = WithFonts::Yes)
        : previous_(std::filesystem::current_path()), path_(makeTemporaryDirectory()) {
        if (fonts == WithFonts::Yes) {
            copyFontsTo(path_);
        }
        std::filesystem::current_path(path_);
    }
    ~FontDirectory() {
        std::error_code ignored;
        std::filesystem::current_path(previous_, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    FontDirectory(const FontDirectory&) = delete;
    FontDirectory& operator=(const FontDirectory&) = delete;

    const std::filesystem::path& path() const { return path_; }
    void remove(const char* name) const { std::filesystem::remove(path_ / name); }

  private:
    std::filesystem::path previous_;
    std::filesystem::path path_;
};

// The program's own directory, where fonts are looked for second, as `directory` for one test.
class ProgramDirectoryAs {
  public:
    explicit ProgramDirectoryAs(const std::filesystem::path& directory)
        : previous_(programDirectory()) {
        setProgramDirectory(directory.string());
    }
    ~ProgramDirectoryAs() { setProgramDirectory(previous_); }
    ProgramDirectoryAs(const ProgramDirectoryAs&) = delete;
    ProgramDirectoryAs& operator=(const ProgramDirectoryAs&) = delete;

  private:
    std::string previous_;
};

// XDG_DATA_DIRS, where fonts are looked for last, as `value` for one test; null: unset.
class DataDirectoriesAs {
  public:
    explicit DataDirectoriesAs(const char* value) {
        if (const char* previous = std::getenv(kName)) {
            previous_ = previous;
        }
        set(value);
    }
    ~DataDirectoriesAs() { set(previous_ ? previous_->c_str() : nullptr); }
    DataDirectoriesAs(const DataDirectoriesAs&) = delete;
    DataDirectoriesAs& operator=(const DataDirectoriesAs&) = delete;

  private:
    static constexpr const char* kName = "XDG_DATA_DIRS";
    static void set(const char* value) {
        if (value == nullptr) {
            ::unsetenv(kName);
        } else {
            ::setenv(kName, value, 1);
        }
    }
    std::optional<std::string> previous_;
};

// A copy of the built program in a directory of its own, with the font files beside it or not.
class LoneProgram {
  public:
    explicit LoneProgram(WithFonts fonts) : directory_(makeTemporaryDirectory()) {
        std::error_code linked;
        std::filesystem::create_hard_link(ZEL_BINARY, program(), linked);
        if (linked) {
            std::filesystem::copy_file(ZEL_BINARY, program());
        }
        if (fonts == WithFonts::Yes) {
            copyFontsTo(directory_);
        }
    }
    ~LoneProgram() {
        std::error_code ignored;
        std::filesystem::remove_all(directory_, ignored);
    }
    LoneProgram(const LoneProgram&) = delete;
    LoneProgram& operator=(const LoneProgram&) = delete;

    const std::filesystem::path& directory() const { return directory_; }
    std::filesystem::path program() const { return directory_ / "zelmorin"; }

  private:
    std::filesystem::path directory_;
};

}  // namespace zel
