/*
 * Moves presets between files, the factory table and the parameters, and remembers which one was
 * set last. Loading gets the settings first, applies them to the parameters and then records them
 * through makeCurrent(); stepping picks an entry of the list and loads it the same way. Saving,
 * renaming and deleting change the disk first and the list and current name after, so a refused or
 * failed file operation leaves both as they were. The list and the current preset belong to the
 * message thread; the count of state loads is what other threads may touch.
 */
#include "processor/presets/PresetManager.h"

#include "processor/FactoryPresets.h"
#include "processor/presets/PresetFile.h"
#include "processor/presets/PresetName.h"
#include "processor/presets/SafeFile.h"

namespace oxbloom
{
PresetManager::PresetManager(juce::AudioProcessorValueTreeState& parameterState,
                             const juce::File& folder)
    : parameters(parameterState)
    , userFolder(folder)
{
}

void PresetManager::setUserFolder(const juce::File& folder)
{
    userFolder = folder;
    // The emptied list makes the next step() read the new folder.
    list.clear();
}

// Hosts create the processor, and so this, on their message thread. JUCE's own test for the
// message thread takes a lock; this one does not.
juce::Result PresetManager::refusedOffMessageThread() const
{
    // The message manager's thread, not the one that made the processor: hosts may create
    // instances on threads of their own.
    if (juce::MessageManager::existsAndIsCurrentThread())
        return juce::Result::ok();
    return juce::Result::fail("Presets are loaded and saved on the message thread only.");
}

const PresetManager::Current& PresetManager::currentPreset() const
{
    // The acquire pairs with the release in stateLoaded(). Comparing for a difference lets one
    // call catch up with several loads: with 3 seen and 5 counted, the preset is forgotten once
    // and 5 is noted. Though const, this writes the mutable fields without a lock, so it must run
    // on the message thread.
    const auto loads = stateLoads.load(std::memory_order_acquire);
    if (loads != stateLoadsSeen)
    {
        stateLoadsSeen = loads;
        current = {};
    }
    return current;
}

// A preset made current now is newer than any state loaded before.
void PresetManager::makeCurrent(Current preset)
{
    // Without taking the count here, a load that nobody had asked about yet would make the next
    // currentPreset() forget the preset just set.
    stateLoadsSeen = stateLoads.load(std::memory_order_acquire);
    current = std::move(preset);
}

juce::Result PresetManager::apply(const PresetSettings& settings, const juce::String& name)
{
    // There is no thread check here: the callers make it before they get this far.
    applySettings(parameters, settings);
    // The values as the parameters hold them, on their grids, so that "changed" compares alike.
    makeCurrent({ name, readSettings(parameters) });
    return juce::Result::ok();
}

juce::Result PresetManager::restore(const PresetSettings& settings, const Current& preset)
{
    if (const auto refused = refusedOffMessageThread(); refused.failed())
        return refused;

    applySettings(parameters, settings);
    // The preset is stored as given, not read back from the parameters, so settings that had moved
    // away from their preset still show as changed once restored.
    makeCurrent(preset);
    return juce::Result::ok();
}

juce::Result PresetManager::loadFactoryPreset(int index)
{
    if (index < 0 || index >= static_cast<int>(factoryPresets.size()))
        return juce::Result::fail("There is no factory preset " + juce::String(index) + ".");
    if (const auto refused = refusedOffMessageThread(); refused.failed())
        return refused;
    const auto& preset = factoryPresets[static_cast<size_t>(index)];
    return apply(settingsOf(preset), preset.name);
}

juce::Result PresetManager::loadUserPreset(const juce::File& file)
{
    if (const auto refused = refusedOffMessageThread(); refused.failed())
        return refused;

    // Read into a local, so a file that fails leaves the parameters and the current preset alone.
    PresetSettings settings;
    const auto read = PresetFile::read(file, settings);
    if (read.failed())
        return juce::Result::fail("Could not load \"" + file.getFileNameWithoutExtension()
                                  + "\": " + read.getErrorMessage());
    return apply(settings, file.getFileNameWithoutExtension());
}

juce::Result PresetManager::load(const PresetEntry& entry)
{
    return entry.isFactory() ? loadFactoryPreset(entry.factoryIndex) : loadUserPreset(entry.file);
}

int PresetManager::indexOfCurrent() const
{
    // The match is exact in letter case, and the first one wins.
    const auto& name = currentPreset().name;
    if (name.isEmpty())
        return -1;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].name == name)
            return static_cast<int>(i);
    return -1;
}

juce::Result PresetManager::step(int direction)
{
    if (const auto refused = refusedOffMessageThread(); refused.failed())
        return refused;
    if (list.empty())
        refreshList();

    const auto size = static_cast<int>(list.size());
    auto index = indexOfCurrent();
    // Chosen so that the first move lands on an end of the list: with 12 entries, next gives (-1 +
    // 1 + 12) % 12 = 0 and previous gives (0 - 1 + 12) % 12 = 11.
    if (index < 0)
        index = direction > 0 ? -1 : 0;

    // A file found unreadable on loading is marked so, and passed over.
    for (int tried = 0; tried < size; ++tried)
    {
        // Adding the size keeps the left side from going negative, where % would give a negative
        // index. One round at most is made, its last try being the current preset itself; an empty
        // list skips the loop, and with it a division by zero.
        index = (index + direction + size) % size;
        auto& entry = list[static_cast<size_t>(index)];
        if (!entry.readable)
            continue;
        if (const auto loaded = load(entry); loaded.wasOk())
            return loaded;
        entry.readable = false;
    }
    return juce::Result::fail("There is no preset to load.");
}

bool PresetManager::isChanged() const
{
    const auto& preset = currentPreset();
    // With no current preset there is nothing to differ from, so the answer is false whatever the
    // values.
    return preset.name.isNotEmpty() && readSettings(parameters) != preset.settings;
}

juce::Array<juce::File> PresetManager::userFilesNamedLike(const juce::String& name) const
{
    // Asks the disk and not the list, which may be empty or out of date. Hidden files count here,
    // though the listing leaves them out.
    juce::Array<juce::File> files;
    if (!userFolder.isDirectory())
        return files;
    for (const auto& item : juce::RangedDirectoryIterator(
             userFolder, false, juce::String("*") + presetFileExtension, juce::File::findFiles))
        if (item.getFile().getFileNameWithoutExtension().equalsIgnoreCase(name))
            files.add(item.getFile());
    return files;
}

bool PresetManager::isInUserFolder(const juce::File& file) const
{
    // Files in subfolders do not pass, since the parent itself must be the user folder. The
    // substring drops the extension's dot.
    return file.getParentDirectory() == userFolder
           && file.hasFileExtension(juce::String(presetFileExtension).substring(1));
}

void PresetManager::addUserEntry(const juce::File& file)
{
    // Removing first keeps a preset saved again from being listed twice. The new entry is read
    // back from the disk, so its size, time and verdict are those of the file as it now stands.
    removeUserEntry(file);
    list.push_back(userPresetEntry(file));
    sortUserPresets(list);
}

void PresetManager::removeUserEntry(const juce::File& file)
{
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const PresetEntry& e)
                              { return !e.isFactory() && e.file == file; }),
               list.end());
}

juce::Result PresetManager::checkUserName(const juce::String& name)
{
    // The listing skips files with a factory name, so a preset saved under one would not show up.
    if (isFactoryPresetName(name))
        return juce::Result::fail("\"" + name + "\" is a factory preset's name; choose another.");
    return checkPresetName(name);
}

juce::Result PresetManager::saveUserPreset(const juce::String& name)
{
    if (const auto refused = refusedOffMessageThread(); refused.failed())
        return refused;
    if (const auto checked = checkUserName(name); checked.failed())
        return checked;

    const auto target = presetFileFor(userFolder, name);
    const auto settings = readSettings(parameters);
    // Written before older spellings are cleared away, so a failed write costs the user no
    // existing preset.
    const auto saved = SafeFile::replaceWholeFile(target, PresetFile::write(settings));
    if (saved.failed())
        return saved;

    // One preset a name in any letter case, as on Windows: an older spelling gives way. Where
    // names ignore case it is the file just written, which takes the new spelling.
    for (const auto& other : userFilesNamedLike(name))
    {
        if (other.getFileNameWithoutExtension() == name)
            continue;
        // Saving "warm pad" over "Warm Pad" leaves two files where letter case counts, and the
        // older one is deleted. Where it does not, both paths mean one file, and deleting it would
        // lose the preset just saved.
        if (other == target)
            other.moveFileTo(target);
        else
            other.deleteFile();
        removeUserEntry(other);
    }

    // An empty list stands for one not read yet. Adding a single entry would make step() take it
    // for the whole list and not read the folder.
    if (!list.empty())
        addUserEntry(target);
    makeCurrent({ name, settings });
    return juce::Result::ok();
}

juce::Result PresetManager::renameUserPreset(const PresetEntry& entry, const juce::String& newName)
{
    if (const auto refused = refusedOffMessageThread(); refused.failed())
        return refused;
    if (entry.isFactory())
        return juce::Result::fail("Factory presets cannot be renamed.");
    if (!isInUserFolder(entry.file) || !entry.file.existsAsFile())
        return juce::Result::fail("\"" + entry.name + "\" is not one of your presets.");
    if (const auto checked = checkUserName(newName); checked.failed())
        return checked;

    const auto target = presetFileFor(userFolder, newName);
    // A change such as "warm pad" to "Warm Pad" would find the preset's own file in the search
    // below and be refused as a duplicate.
    const bool onlyLetterCase = newName.equalsIgnoreCase(entry.name);
    if (!onlyLetterCase)
        for (const auto& other : userFilesNamedLike(newName))
            return juce::Result::fail("A preset named \"" + other.getFileNameWithoutExtension()
                                      + "\" exists already.");

    // moveFileTo() replaces a file already at the target, so the search above has to come first.
    if (!entry.file.moveFileTo(target))
        return juce::Result::fail("Could not rename \"" + entry.name + "\" to \"" + newName
                                  + "\".");

    if (!list.empty())
    {
        removeUserEntry(entry.file);
        addUserEntry(target);
    }
    if (currentPreset().name == entry.name)
        current.name = newName;
    return juce::Result::ok();
}

// Takes away the file, its entry and the current name if it matches; the parameters keep their
// values, so the sound does not change.
juce::Result PresetManager::deleteUserPreset(const PresetEntry& entry)
{
    if (const auto refused = refusedOffMessageThread(); refused.failed())
        return refused;
    if (entry.isFactory())
        return juce::Result::fail("Factory presets cannot be deleted.");
    if (!isInUserFolder(entry.file) || !SafeFile::isRegularFile(entry.file))
        return juce::Result::fail("\"" + entry.name + "\" is not one of your presets.");
    if (!entry.file.deleteFile())
        return juce::Result::fail("Could not delete \"" + entry.name + "\".");

    removeUserEntry(entry.file);
    if (currentPreset().name == entry.name)
        current.name.clear();
    return juce::Result::ok();
}
} // namespace oxbloom
