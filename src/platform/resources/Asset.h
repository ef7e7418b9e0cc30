#pragma once
// Base of every loaded asset (text, template, and the kinds other modules register).

#include <string>
#include <utility>

namespace fen {

class Asset {
  public:
    explicit Asset(std::string path) : m_path(std::move(path)) {}
    virtual ~Asset() = default;
    Asset(const Asset&) = delete;
    Asset& operator=(const Asset&) = delete;

    // The resource path it was loaded by, as the caller spelled it.
    const std::string& Path() const { return m_path; }

  private:
    std::string m_path;
};

}  // namespace fen
