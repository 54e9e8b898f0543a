/*
  ==============================================================================

  BEGIN_JUCE_MODULE_DECLARATION

   ID:                 tessaly_gui
   vendor:             Tessaly DSP
   version:            1.0.0
   name:               Tessaly DSP widgets
   description:        Film-strip sliders, picture switches, meters and a scope for editors.
   license:            Proprietary
   minimumCppStandard: 17

   dependencies:       juce_gui_basics, juce_audio_utils

  END_JUCE_MODULE_DECLARATION

  ==============================================================================
*/

// The widget library shared by Tessaly DSP editors. Widgets never load pictures themselves: the
// owner hands them juce::Image film strips and faces (usually from the image cache).
#pragma once
#define TESSALY_GUI_H_INCLUDED

#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "widgets/FilmStrip.h"

#include "widgets/CustomDialLabel.h"
#include "widgets/Dial.h"
#include "widgets/Fader.h"
#include "widgets/ImageButton.h"
#include "widgets/ImageFader.h"
#include "widgets/LedMeter.h"
#include "widgets/Menu.h"
#include "widgets/Meter.h"
#include "widgets/Scope.h"
#include "widgets/TextButton.h"
#include "widgets/VUMeter.h"
