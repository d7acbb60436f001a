// own
#include "core/classregistry.h"
#include "core/exceptions.h"
#include "core/propertyserializer.h"

namespace mirume {

namespace {
std::string FoldCase(std::string_view name)
{
    std::string folded(name);
    for (char &c : folded)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return folded;
}
} // namespace

TClassRegistry::TClassRegistry()
{
    Register<TPropertySerializer>("TPropertySerializer");
}

TClassRegistry &TClassRegistry::Instance()
{
    // Never destroyed: objects may be read while other static objects are torn down.
    static TClassRegistry *const registry = new TClassRegistry();
    return *registry;
}

void TClassRegistry::Register(std::string_view className, TSerializableFactory factory)
{
    const std::lock_guard<std::mutex> guard(FLock);
    FFactories[FoldCase(className)] = factory;
}

bool TClassRegistry::IsRegistered(std::string_view className) const
{
    const std::lock_guard<std::mutex> guard(FLock);
    return FFactories.count(FoldCase(className)) != 0;
}

std::unique_ptr<TSerializable> TClassRegistry::Create(std::string_view className) const
{
    TSerializableFactory factory = nullptr;
    {
        const std::lock_guard<std::mutex> guard(FLock);
        const auto it = FFactories.find(FoldCase(className));
        if (it != FFactories.end()) factory = it->second;
    }
    if (!factory) throw EClassNotFound(std::string(className));
    return factory();
}

} // namespace mirume
