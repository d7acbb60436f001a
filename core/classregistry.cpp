// own
#include "core/classregistry.h"
#include "core/asciicase.h"
#include "core/exceptions.h"
#include "core/propertyserializer.h"

namespace mirume {

// Maps lower-cased class names to factories in one shared instance that is built on first use.
// Registration and lookup both fold the name and take the same lock, so they may run on different
// threads.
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
    FFactories[AsciiLowerCopy(className)] = factory;
}

bool TClassRegistry::IsRegistered(std::string_view className) const
{
    const std::lock_guard<std::mutex> guard(FLock);
    return FFactories.count(AsciiLowerCopy(className)) != 0;
}

std::unique_ptr<TSerializable> TClassRegistry::Create(std::string_view className) const
{
    TSerializableFactory factory = nullptr;
    {
        // The lock covers the lookup only. The factory runs after its release, so a constructor
        // that calls the registry does not block on this non-recursive mutex.
        const std::lock_guard<std::mutex> guard(FLock);
        const auto it = FFactories.find(AsciiLowerCopy(className));
        if (it != FFactories.end()) factory = it->second;
    }
    // A null factory ends here too, just like an unknown name.
    if (!factory) throw EClassNotFound(std::string(className));
    return factory();
}

} // namespace mirume
