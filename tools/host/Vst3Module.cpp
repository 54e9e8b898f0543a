// Finds a bundle's module and reads its factory and classes through the module's own entry
// points (set-up, GetPluginFactory, shutdown), as a host's scanner does before it loads anything.
#include "Vst3Module.h"

#include <pluginterfaces/base/ipluginbase.h>

#include <cstring>

namespace oxbloom::host
{
namespace
{
using GetFactoryFunction = Steinberg::IPluginFactory* (*)();
using ModuleExitFunction = bool (*)();

juce::String fromChars(const char* text, size_t capacity)
{
    return juce::String::fromUTF8(text, static_cast<int>(strnlen(text, capacity)));
}

template <size_t N>
juce::String fromChars(const char (&text)[N])
{
    return fromChars(text, N);
}

// Class IDs are 16 bytes. Outside Windows the SDK stores each 32-bit word big-endian; on Windows
// it lays them out as a COM GUID: the first word and the two halves of the second little-endian,
// the last eight bytes in order.
std::array<juce::uint32, 4> classIdWords(const Steinberg::TUID cid)
{
    const auto* bytes = reinterpret_cast<const juce::uint8*>(cid);
    std::array<juce::uint32, 4> words{};
    for (size_t w = 0; w < words.size(); ++w)
        words[w] = juce::ByteOrder::bigEndianInt(bytes + 4 * w);
#if JUCE_WINDOWS
    words[0] = juce::ByteOrder::littleEndianInt(bytes);
    words[1] = (static_cast<juce::uint32>(juce::ByteOrder::littleEndianShort(bytes + 4)) << 16)
               | juce::ByteOrder::littleEndianShort(bytes + 6);
#endif
    return words;
}

std::array<juce::uint8, 16> classIdBytes(const Steinberg::TUID cid)
{
    std::array<juce::uint8, 16> bytes{};
    std::memcpy(bytes.data(), cid, bytes.size());
    return bytes;
}

// VST3 bundles keep one module per machine, in a folder named after it (the build names this
// machine's).
constexpr auto machineFolder = OXBLOOM_VST3_MACHINE_FOLDER;
#if JUCE_WINDOWS
constexpr auto moduleExtension = ".vst3";
#else
constexpr auto moduleExtension = ".so";
#endif

// The module's own set-up and shutdown, which a host calls around everything else: on Windows
// InitDll() and ExitDll(), elsewhere ModuleEntry(handle) and ModuleExit().
#if JUCE_WINDOWS
using ModuleEntryFunction = bool (*)();
constexpr auto moduleEntryName = "InitDll";
constexpr auto moduleExitName = "ExitDll";
bool enterModule(ModuleEntryFunction entry, juce::DynamicLibrary&)
{
    return entry();
}
#else
using ModuleEntryFunction = bool (*)(void*);
constexpr auto moduleEntryName = "ModuleEntry";
constexpr auto moduleExitName = "ModuleExit";
bool enterModule(ModuleEntryFunction entry, juce::DynamicLibrary& library)
{
    return entry(library.getNativeHandle());
}
#endif
} // namespace

juce::File moduleBinaryOf(const juce::File& bundle)
{
    if (!bundle.isDirectory())
        return bundle;

    return bundle.getChildFile("Contents")
        .getChildFile(machineFolder)
        .getChildFile(bundle.getFileNameWithoutExtension() + moduleExtension);
}

bool readFactory(const juce::File& bundle, FactoryInfo& info, juce::String& error)
{
    const auto binary = moduleBinaryOf(bundle);
    juce::DynamicLibrary library;

    if (!binary.existsAsFile() || !library.open(binary.getFullPathName()))
    {
        error = "cannot open module " + binary.getFullPathName();
        return false;
    }

    auto entry = reinterpret_cast<ModuleEntryFunction>(library.getFunction(moduleEntryName));
    auto exit = reinterpret_cast<ModuleExitFunction>(library.getFunction(moduleExitName));
    auto getFactory = reinterpret_cast<GetFactoryFunction>(library.getFunction("GetPluginFactory"));

    if (entry == nullptr || exit == nullptr || getFactory == nullptr)
    {
        error = juce::String("module does not export ") + moduleEntryName + ", " + moduleExitName
                + " and GetPluginFactory";
        return false;
    }

    if (!enterModule(entry, library))
    {
        error = juce::String(moduleEntryName) + " failed";
        return false;
    }

    auto* factory = getFactory();
    auto* secondReference = getFactory();

    if (factory == nullptr)
    {
        exit();
        error = "GetPluginFactory returned no factory";
        return false;
    }

    info.factoryIsShared = factory == secondReference;

    Steinberg::PFactoryInfo factoryInfo;
    factory->getFactoryInfo(&factoryInfo);
    info.vendor = fromChars(factoryInfo.vendor);
    info.url = fromChars(factoryInfo.url);
    info.email = fromChars(factoryInfo.email);
    info.flags = factoryInfo.flags;

    static const Steinberg::TUID factory2Iid =
        INLINE_UID(0x0007B650, 0xF24B4C0B, 0xA464EDB9, 0xF00B2ABB);
    Steinberg::IPluginFactory2* factory2 = nullptr;
    factory->queryInterface(factory2Iid, reinterpret_cast<void**>(&factory2));

    for (Steinberg::int32 i = 0; i < factory->countClasses(); ++i)
    {
        ClassInfo classInfo;

        if (factory2 != nullptr)
        {
            Steinberg::PClassInfo2 raw;
            factory2->getClassInfo2(i, &raw);
            classInfo.classIdWords = classIdWords(raw.cid);
            classInfo.classIdBytes = classIdBytes(raw.cid);
            classInfo.cardinality = raw.cardinality;
            classInfo.category = fromChars(raw.category);
            classInfo.name = fromChars(raw.name);
            classInfo.classFlags = raw.classFlags;
            classInfo.subCategories = fromChars(raw.subCategories);
            classInfo.vendor = fromChars(raw.vendor);
            classInfo.version = fromChars(raw.version);
            classInfo.sdkVersion = fromChars(raw.sdkVersion);
        }
        else
        {
            Steinberg::PClassInfo raw;
            factory->getClassInfo(i, &raw);
            classInfo.classIdWords = classIdWords(raw.cid);
            classInfo.classIdBytes = classIdBytes(raw.cid);
            classInfo.cardinality = raw.cardinality;
            classInfo.category = fromChars(raw.category);
            classInfo.name = fromChars(raw.name);
        }

        info.classes.push_back(classInfo);
    }

    if (factory2 != nullptr)
        factory2->release();
    secondReference->release();
    factory->release();
    exit();
    return true;
}
} // namespace oxbloom::host
