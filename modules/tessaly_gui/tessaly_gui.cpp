// Compiles every widget of the module as one translation unit, as JUCE modules do.
#ifdef TESSALY_GUI_H_INCLUDED
#error "Incorrect use of JUCE cpp file"
#endif

#include "tessaly_gui.h"

#include "widgets/CustomDialLabel.cpp"
#include "widgets/Dial.cpp"
#include "widgets/Fader.cpp"
#include "widgets/FilmStrip.cpp"
#include "widgets/ImageButton.cpp"
#include "widgets/ImageFader.cpp"
#include "widgets/LedMeter.cpp"
#include "widgets/Menu.cpp"
#include "widgets/Meter.cpp"
#include "widgets/Scope.cpp"
#include "widgets/TextButton.cpp"
#include "widgets/VUMeter.cpp"
