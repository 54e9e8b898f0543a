# Copies JUCE's juce_audio_processors module into the build tree and corrects the one line of its
# VST3 code that allocates on the audio thread; the VST3 wrapper compiles against the copy:
#   cmake -DMODULES=<JUCE's modules folder> -DDESTINATION=<folder> -P CorrectJuceModule.cmake
# JUCE 7.0.5's ClientBufferMapperData::setUpInputChannels copies each input bus's channel
# mapping, a std::vector, on every process call; a reference reads the same mapping. A JUCE
# without that exact text stops the build here: its code has to be looked at again.
cmake_minimum_required(VERSION 3.22)

set(module "juce_audio_processors")
set(header "format_types/juce_VST3Common.h")
set(wrong "            const auto mapping = map[busIndex];\n")
set(right "            const auto& mapping = map[busIndex];\n")

file(READ "${MODULES}/${module}/${header}" text)
string(FIND "${text}" "${wrong}" at)
if(at EQUAL -1)
    message(FATAL_ERROR "CorrectJuceModule.cmake: ${MODULES}/${module}/${header} has no "
        "'const auto mapping = map[busIndex];' to correct")
endif()
string(REPLACE "${wrong}" "${right}" corrected "${text}")

file(REMOVE_RECURSE "${DESTINATION}/${module}")
file(COPY "${MODULES}/${module}" DESTINATION "${DESTINATION}")
file(WRITE "${DESTINATION}/${module}/${header}" "${corrected}")
