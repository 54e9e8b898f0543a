// Hosting through JUCE's VST3 format: describing and loading a bundle's plug-in, and the
// questions a host asks a loaded instance (layouts, programs, parameters).
#include "PluginHost.h"

#include "Vst3Module.h"

#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivstunits.h>

namespace oxbloom::host
{
namespace
{
// Names the main input and output only; further buses would not show in the text.
juce::String describeLayout(const juce::AudioProcessor::BusesLayout& layout)
{
    return layout.getMainInputChannelSet().getDescription() + " -> "
           + layout.getMainOutputChannelSet().getDescription();
}
} // namespace

Host::Host()
{
    // VST3 is the only format registered, so createPluginInstance can load nothing else. The
    // manager takes ownership of the format.
    formats.addFormat(new juce::VST3PluginFormat());
}

bool Host::describe(const juce::File& bundle, juce::PluginDescription& description,
                    juce::String& error)
{
    juce::OwnedArray<juce::PluginDescription> found;
    juce::VST3PluginFormat format;
    // JUCE's Windows hosting finds nothing in a bundle folder; it takes the module inside.
#if JUCE_WINDOWS
    format.findAllTypesForFile(found, moduleBinaryOf(bundle).getFullPathName());
#else
    format.findAllTypesForFile(found, bundle.getFullPathName());
#endif

    if (found.isEmpty())
    {
        error = "no VST3 plug-in found in " + bundle.getFullPathName();
        return false;
    }

    // Copied out because `found` deletes its descriptions on return. When the module holds several
    // plug-ins, the first one stands for the bundle.
    description = *found.getFirst();
    return true;
}

// Describes the bundle anew on each call, then creates the instance from that description. A null
// result comes with `error` filled in by whichever of the two steps failed.
std::unique_ptr<juce::AudioPluginInstance> Host::load(const juce::File& bundle, double sampleRate,
                                                      int blockSize, juce::String& error)
{
    juce::PluginDescription description;
    if (!describe(bundle, description, error))
        return nullptr;

    auto instance = formats.createPluginInstance(description, sampleRate, blockSize, error);
    if (instance == nullptr)
        return nullptr;

    // The buses, rate and block size are settled before prepareToPlay, where a plug-in allocates
    // for them; a bus enabled afterwards would not have been prepared for.
    instance->enableAllBuses();
    instance->setRateAndBufferSizeDetails(sampleRate, blockSize);
    instance->prepareToPlay(sampleRate, blockSize);
    return instance;
}

std::vector<LayoutCase> standardLayoutCases()
{
    using Set = juce::AudioChannelSet;
    // Builds a layout of exactly one input and one output bus.
    const auto layout = [](Set in, Set out)
    {
        juce::AudioProcessor::BusesLayout result;
        result.inputBuses.add(in);
        result.outputBuses.add(out);
        return result;
    };

    return { { "stereo/stereo", layout(Set::stereo(), Set::stereo()) },
             { "mono/mono", layout(Set::mono(), Set::mono()) },
             { "mono/stereo", layout(Set::mono(), Set::stereo()) },
             { "stereo/mono", layout(Set::stereo(), Set::mono()) },
             { "5.1/5.1", layout(Set::create5point1(), Set::create5point1()) } };
}

std::vector<std::pair<juce::String, bool>> probeLayouts(juce::AudioPluginInstance& instance)
{
    const auto rate = instance.getSampleRate();
    const auto blockSize = instance.getBlockSize();
    // Layouts may be negotiated only while the plug-in is inactive. The rate and block size were
    // read beforehand so that prepareToPlay below can make the instance ready again for the
    // caller.
    instance.releaseResources();

    std::vector<std::pair<juce::String, bool>> results;
    for (const auto& layoutCase : standardLayoutCases())
        results.emplace_back(layoutCase.name + "  (" + describeLayout(layoutCase.layout) + ")",
                             instance.checkBusesLayoutSupported(layoutCase.layout));

    instance.prepareToPlay(rate, blockSize);
    return results;
}

juce::StringArray vst3ProgramNames(juce::AudioPluginInstance& instance)
{
    // JUCE's wrapper implements the unit information on the component as well as on the
    // controller. The visitor's client lives only for the visit, so everything happens inside.
    struct Visitor final : juce::ExtensionsVisitor
    {
        void visitVST3Client(const VST3Client& client) override
        {
            // INLINE_UID lays the four words out as the 16 bytes that queryInterface compares, in
            // the byte order of the platform's VST3 build.
            static const Steinberg::TUID unitInfoIid =
                INLINE_UID(0x3D4BD6B5, 0x913A4FD2, 0xA886E768, 0xA5EB92C1);
            Steinberg::Vst::IUnitInfo* unitInfo = nullptr;
            auto* component = client.getIComponentPtr();
            if (component == nullptr
                || component->queryInterface(unitInfoIid, reinterpret_cast<void**>(&unitInfo))
                       != Steinberg::kResultOk
                || unitInfo == nullptr)
                return;

            // A list whose information cannot be read is skipped, and the lists after it are still
            // read.
            for (Steinberg::int32 list = 0; list < unitInfo->getProgramListCount(); ++list)
            {
                Steinberg::Vst::ProgramListInfo info{};
                if (unitInfo->getProgramListInfo(list, info) != Steinberg::kResultOk)
                    continue;

                for (Steinberg::int32 program = 0; program < info.programCount; ++program)
                {
                    // Zeroed for each program, so a name the plug-in does not write comes out
                    // empty instead of repeating the previous one.
                    Steinberg::Vst::String128 name{};
                    unitInfo->getProgramName(info.id, program, name);
                    names.add(juce::String(juce::CharPointer_UTF16(
                        reinterpret_cast<const juce::CharPointer_UTF16::CharType*>(name))));
                }
            }
            // Gives back the reference that a successful queryInterface added. An early return
            // placed between the two would leak it.
            unitInfo->release();
        }

        juce::StringArray names;
    };

    Visitor visitor;
    // The visit runs within this call, so the names are complete when it returns. They stay empty
    // if the instance is not a VST3 or offers no unit information.
    instance.getExtensions(visitor);
    return visitor.names;
}

// The comparison is exact and case-sensitive, unlike ParameterTable::find. The generous length
// limit keeps a long name from being cut before it is compared.
juce::AudioProcessorParameter* findParameter(juce::AudioProcessor& processor,
                                             const juce::String& name)
{
    for (auto* parameter : processor.getParameters())
        if (parameter->getName(1024) == name)
            return parameter;

    return nullptr;
}

juce::uint32 vst3ParameterIdFor(const juce::String& parameterID)
{
    // VST3 reserves IDs with the top bit set for the host, so that bit is cleared: a hash of -1
    // becomes 0xffffffff and then 0x7fffffff. ParameterTable relies on this matching the wrapper's
    // IDs to recover the ID strings.
    return static_cast<juce::uint32>(parameterID.hashCode()) & 0x7fffffffu;
}
} // namespace oxbloom::host
