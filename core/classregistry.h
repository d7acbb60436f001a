// core/classregistry.h — class name → factory, through which the object stream creates the
// objects it reads. Every storable class registers itself once at start-up through its
// module's Register function; core's own classes are registered by the registry itself, so
// that they are known even when nothing else pulls their object files into the program.
#pragma once

// std
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace mirume {

class TSerializable;

// Makes a new object without a serialiser; the caller owns it.
using TSerializableFactory = std::unique_ptr<TSerializable> (*)();

class TClassRegistry
{
public:
    static TClassRegistry &Instance();

public: // commands
    // Registering a name again replaces its factory; names compare without regard to
    // ASCII letter case.
    void Register(std::string_view className, TSerializableFactory factory);

    template <class T>
    void Register(std::string_view className)
    {
        Register(className, [] { return std::unique_ptr<TSerializable>(new T(nullptr)); });
    }

public: // queries
    bool IsRegistered(std::string_view className) const;
    // EClassNotFound naming the class when it is not registered.
    std::unique_ptr<TSerializable> Create(std::string_view className) const;

private:
    TClassRegistry();
    mutable std::mutex FLock;
    std::unordered_map<std::string, TSerializableFactory> FFactories;   // key: lower-case name
};

} // namespace mirume
