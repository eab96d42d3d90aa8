/*
 * Constant tables that pair moments of the program with .wav names, list the distinct files, and
 * name the events of the Setup Sounds dialog. They hold no logic and are tied together only by
 * their text, so nothing here checks at compile time that they agree. A new sound needs a row in
 * the pairs and, when its file is new, an entry in the file list, with the array sizes raised to
 * match. The dialog names repeat those of SoundsDialogEvents() in the same order, so a change to
 * one list belongs in the other too.
 */
#pragma once
// The sound of each event: a bare .wav name looked up in the home directory. Wrenmail brings
// its own file for every name here (tools/sounds); there is no switch that turns them off.

#include <array>
#include <string_view>

namespace wm {

// Both members are views of string literals, which live as long as the program, so a row owns
// nothing and can be constexpr. A view of a temporary string would dangle.
struct SoundEvent {
  std::string_view event;
  std::string_view file;
};

// The first text describes the moment and need not be the dialog's name for it: "Setup Twits" here
// is "Twits" there. trekdoor.wav and homes.wav have two rows each, so the 23 rows give the 21
// names of kSoundFiles. A row too many does not compile, but a row too few silently leaves an
// empty pair at the end. Five files, bigcukoo.wav, mccoy.wav, kaboom.wav, himan.wav and
// phonerng.wav, are the default of no dialog event, so SoundForFile plays them as named while all
// sounds are on.
inline constexpr std::array<SoundEvent, 23> kSoundTable = {{
    {"a message addressed to the user is shown", "redalert.wav"},
    {"a message of another conference is shown", "hugearpg.wav"},
    {"a damaged database or reply file is found", "ohgodamn.wav"},
    {"end of a list", "bigcukoo.wav"},
    {"message deleted", "mccoy.wav"},
    {"Search Query", "trekdoor.wav"},
    {"Results", "you_rang.wav"},
    {"Setup Paths", "crekydor.wav"},
    {"Setup System", "trekdoor.wav"},
    {"Setup Sounds", "command.wav"},
    {"Setup Taglines", "whizz.wav"},
    {"Setup Twits", "homes.wav"},
    {"Setup Spelling", "lotlearn.wav"},
    {"Setup Colors", "nbcolor.wav"},
    {"Conferences Select", "outorder.wav"},
    {"Database Manager", "fatman2.wav"},
    {"Packet Info", "fatman.wav"},
    {"Bulletins", "hum.wav"},
    {"Character Picker", "homes.wav"},
    {"Help Index", "kaboom.wav"},
    {"About", "himan.wav"},
    {"support-board information", "phonerng.wav"},
    {"Exit button", "burbs.wav"},
}};

// Every file the table names, each once.
inline constexpr std::array<std::string_view, 21> kSoundFiles = {
    "redalert.wav", "hugearpg.wav", "ohgodamn.wav", "bigcukoo.wav", "mccoy.wav", "trekdoor.wav",
    "you_rang.wav", "crekydor.wav", "command.wav",  "whizz.wav",    "homes.wav", "lotlearn.wav",
    "nbcolor.wav",  "outorder.wav", "fatman2.wav",  "fatman.wav",   "hum.wav",   "kaboom.wav",
    "himan.wav",    "phonerng.wav", "burbs.wav"};

// The events the Setup Sounds dialog lists, in the order they are added (its list sorts
// them).
inline constexpr std::array<std::string_view, 31> kSoundsDialogEvents = {"* Message To You",
                                                                         "* Message From You",
                                                                         "* New Conference",
                                                                         "* User Error",
                                                                         "* App Error",
                                                                         "Paths",
                                                                         "System",
                                                                         "Sounds",
                                                                         "Taglines",
                                                                         "Twits",
                                                                         "Spelling",
                                                                         "Colors",
                                                                         "Run Apps",
                                                                         "DB Manager",
                                                                         "Pack",
                                                                         "Route",
                                                                         "Select Conferences",
                                                                         "Foward",
                                                                         "Internet",
                                                                         "Bulletins",
                                                                         "Packet Info",
                                                                         "Character Picker",
                                                                         "Phone List",
                                                                         "DB Query",
                                                                         "DB Results",
                                                                         "+ Send Button",
                                                                         "+ Trash Button",
                                                                         "+ Steal Button",
                                                                         "+ Spell Button",
                                                                         "+ Dial Button",
                                                                         "+ Exit Button"};

}  // namespace wm
