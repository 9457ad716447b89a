#pragma once
// The localisation service: one shared instance, made on first use (main thread).
#include <memory>

class MutilLanguage {
public:
    static MutilLanguage& Instance();

    // Loads the string resources (there are none: lookups answer the caller's default).
    void initRes();

private:
    friend struct MutilLanguageAccess;
    static std::unique_ptr<MutilLanguage> _instance;
};
