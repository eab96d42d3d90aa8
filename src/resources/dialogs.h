#pragma once
// The dialog templates, by resource name.

#include "platform/ui/resources.h"

namespace wm::resources {

const ui::DialogTemplate& PacketDialog();   // "PACKET", the packet manager
const ui::DialogTemplate& InfoDialog();     // "INFO", the packet's control information
const ui::DialogTemplate& ParuseDialog();   // "PARUSE", the progress of a database load
const ui::DialogTemplate& ColorsDialog();   // "COLORS", the four message colours
const ui::DialogTemplate& MessageDialog();  // "MESSAGE", the Send Message dialog
// Database and taglines: the database manager, pack, router and twits
// dialogs, the taglines setup and the stolen tagline.
const ui::DialogTemplate& DatabaseDialog();  // "DATABASE", the database manager
const ui::DialogTemplate& PackDialog();      // "PACK", pack or repair a folder
const ui::DialogTemplate& RouterDialog();    // "ROUTER", the mail router
const ui::DialogTemplate& TwitsDialog();     // "TWITS", the twit filter's names
const ui::DialogTemplate& TaglinesDialog();  // "TAGLINES", the taglines setup
const ui::DialogTemplate& StealTagDialog();  // "STEALTAG", a tagline taken from a message
// Setup, search and conference groups.
const ui::DialogTemplate& SetupDialog();     // "SETUP", the ten paths and commands
const ui::DialogTemplate& SystemDialog();    // "SYSTEM", the margins and fixed options
const ui::DialogTemplate& SoundsDialog();    // "SOUNDS", the events and their files
const ui::DialogTemplate& SearchDialog();    // "SEARCH", the Search Query dialog
const ui::DialogTemplate& ResultsDialog();   // "RESULTS", the Search Results dialog
const ui::DialogTemplate& NetworksDialog();  // "NETWORKS", the conference groups
// Utilities: spelling, internet addressing, the character picker, the phone list.
const ui::DialogTemplate& SpellDialog();     // "SPELL", Setup SpellCheck
const ui::DialogTemplate& InternetDialog();  // "INTERNET", the Internet Address dialog
const ui::DialogTemplate& AsciiDialog();     // "ASCII", the character picker
const ui::DialogTemplate& PhoneDialog();     // "PHONE", the phone list
// Text files, printing, help and about (setup/).
const ui::DialogTemplate& BulletinsDialog();  // "BULLETINS", the packet's bulletins
const ui::DialogTemplate& PrintDialog();      // "PRINT", Print Buffer's options
const ui::DialogTemplate& HelpDialog();       // "WRHELP", the five lines behind every Help
const ui::DialogTemplate& AboutDialog();      // "ABOUT", the About box
const ui::DialogTemplate& SupportDialog();    // "BBSINFO", about the support board

// The boards packets are fetched from and reply packets sent to.
const ui::DialogTemplate& BoardsDialog();  // "BOARDS", the boards of wr.brd
const ui::DialogTemplate& BoardDialog();   // "BOARD", one board's fields

// The pack of a database, repair and sort.
const ui::DialogTemplate& PackingDialog();  // "PACKING", the progress of a pack

// A ballot on a poll.
const ui::DialogTemplate& VoteDialog();  // "VOTE", the answers chosen

}  // namespace wm::resources
