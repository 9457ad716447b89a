#include "foundation/MutilLanguage.h"

#include "platform/ProcessState.h"

std::unique_ptr<MutilLanguage> MutilLanguage::_instance;

struct MutilLanguageAccess {
    static void reset() { MutilLanguage::_instance.reset(); }
};

TANDREL_PROCESS_RESET(resetMutilLanguageStatics) { MutilLanguageAccess::reset(); }

MutilLanguage& MutilLanguage::Instance() {
    if (!_instance) _instance = std::make_unique<MutilLanguage>();
    return *_instance;
}

void MutilLanguage::initRes() {}
