#pragma once

#include <string>
#include <string_view>

namespace orvenda::testing {

// A fresh temporary folder, removed with everything in it when the object goes.
class TempFolder {
  public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string PathOf(std::string_view name) const;

    // Writes `content` byte for byte to a file in the folder and returns its path.
    std::string WriteFile(std::string_view name, std::string_view content) const;

  private:
    std::string path_;
};

// A temporary folder that stands in for the program's folder, and so receives the run log,
// for the lifetime of the object.
class TempProgramFolder : public TempFolder {
  public:
    TempProgramFolder();
    ~TempProgramFolder();
};

}  // namespace orvenda::testing
