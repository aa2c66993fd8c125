#pragma once
// A working directory of the test's own holding copies of the generated font files; the
// test runs in it and the directory goes with everything in it at the end.
#include <unistd.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

namespace zel {

class FontDirectory {
  public:
    static constexpr const char* kFontFiles[] = {"trip.chr", "litt.chr", "sans.chr", "goth.chr"};

    FontDirectory() : previous_(std::filesystem::current_path()) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "zel-fonts-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("no temporary directory");
        }
        path_ = pattern;
        for (const char* name : kFontFiles) {
            std::filesystem::copy_file(std::filesystem::path(ZEL_FONT_DIR) / name, path_ / name);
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

}  // namespace zel
