#pragma once

// A throw-away folder for tests without Qt: made under /tmp, removed with everything in it by
// the destructor. (Qt tests use TempProgramFolder, which also moves the working directory.)

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

class TempFolder
{
public:
    TempFolder()
    {
        char pattern[] = "/tmp/nimbrel-test-XXXXXX";
        const char *made = mkdtemp(pattern);
        m_path = made ? made : "";
    }
    ~TempFolder()
    {
        std::error_code ignored;
        if (!m_path.empty())
            std::filesystem::remove_all(m_path, ignored);
    }
    TempFolder(const TempFolder &) = delete;
    TempFolder &operator=(const TempFolder &) = delete;

    const std::string &Path() const { return m_path; }
    std::string File(const std::string &relative) const { return m_path + "/" + relative; }
    bool Exists(const std::string &relative) const { return std::filesystem::exists(File(relative)); }
    // Writes a file below the folder, making its parent folders.
    void Write(const std::string &relative, const std::string &text) const
    {
        const std::filesystem::path path(File(relative));
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    }
    std::string Read(const std::string &relative) const
    {
        std::ifstream file(File(relative), std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }

private:
    std::string m_path;
};
