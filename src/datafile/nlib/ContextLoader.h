#pragma once
// Sources of whole texts by path: a file, or a text resource of the engine.

#include <string>
#include <string_view>

namespace NLibCs {

class IContextLoader {
  public:
    virtual ~IContextLoader() = default;
    // The whole text at `path` into `context`; false (and "") when there is none. Never raises, logs nothing.
    virtual bool Load(std::string_view path, std::string* context) = 0;
};

class ContextLoader {
  public:
    ContextLoader() = delete;

    // A file, read whole as UTF-8 unless a byte-order mark names another encoding (the mark is dropped).
    class AtFile : public IContextLoader {
      public:
        bool Load(std::string_view path, std::string* context) override;
    };

    // A text resource by its resource path ("texts/menu"), through the platform's resources.
    class AtEngineResource : public IContextLoader {
      public:
        bool Load(std::string_view path, std::string* context) override;
    };
};

}  // namespace NLibCs
