#include "resources/detail/LocalizedTexts.h"

namespace resgen {

namespace {

// The help page's step pictures, as formats of the device word ("iphone" or "ipad"); the fourth
// also takes the product word first. Every language points at the bundled English pictures.
#define RESGEN_MIC_PICTURES                                                                                          \
    {"mic_instruction_1", "mic_instruction_1_en_%@.png"}, {"mic_instruction_2", "mic_instruction_2_en_%@.png"},      \
        {"mic_instruction_3", "mic_instruction_3_en_%@.png"},                                                        \
        {"mic_instruction_4", "mic_instruction_%@_4_en_%@.png"}

// The child-mode hint's key writes the info button as the letter "Ü"; the text shown carries the
// information sign, the button's own picture, in its place.
#define RESGEN_INFO_SIGN "\u2139"

const LocalizedEntry kEnglish[] = {
    RESGEN_MIC_PICTURES,
    {"To switch Child Mode to OFF, press the button Ü in the app.",
     "To switch Child Mode to OFF, press the button " RESGEN_INFO_SIGN " in the app."},
};

const LocalizedEntry kGerman[] = {
    RESGEN_MIC_PICTURES,
    // start-up
    {"Extracting animations...", "Animationen werden entpackt..."},
    {"(only on first launch)", "(nur beim ersten Start)"},
    {"Please ensure you have enough space left on the device (25MB+) and start the app again.",
     "Bitte sorge für genug freien Speicher auf dem Gerät (mindestens 25 MB) und starte die App erneut."},
    {"The app's animations could not be unpacked: its archive is damaged. Please install the app again.",
     "Die Animationen der App konnten nicht entpackt werden: ihr Archiv ist beschädigt. Bitte installiere die "
     "App erneut."},
    {"The app's animations could not be saved on the device although there is space left. Please check that "
     "the app's folder can be written and start the app again.",
     "Die Animationen der App konnten nicht auf dem Gerät gespeichert werden, obwohl noch Speicher frei ist. "
     "Bitte prüfe, ob der Ordner der App beschreibbar ist, und starte die App erneut."},
    {"Error", "Fehler"},
    {"OK", "OK"},
    {"YES", "JA"},
    {"NO", "NEIN"},
    {"No free space left on device.", "Kein freier Speicher mehr auf dem Gerät."},
    // about, settings, child mode
    {"Child Mode", "Kindermodus"},
    {"Settings", "Einstellungen"},
    {"Toys", "Spielzeug"},
    {"My website", "Meine Webseite"},
    {"How to play", "So wird gespielt"},
    {"Info", "Info"},
    {"No internet connection", "Keine Internetverbindung"},
    {"You have", "Du hast"},
    {"New Update Available", "Neue Version verfügbar"},
    {"Update Now", "Jetzt aktualisieren"},
    {"To switch Child Mode to OFF, press the button Ü in the app.",
     "Um den Kindermodus auszuschalten, drücke in der App auf den Knopf " RESGEN_INFO_SIGN "."},
    {"Do you want to use this app in Child Mode?", "Möchtest du diese App im Kindermodus benutzen?"},
    {"Want to remove ads too?", "Möchtest du auch die Werbung entfernen?"},
    {"Want to proceed?", "Möchtest du weitermachen?"},
    {"Want more toothpaste?", "Möchtest du mehr Zahnpasta?"},
    {"Switch this to ON:", "Schalte das hier EIN:"},
    {"Plug in your microphone...", "Schließe dein Mikrofon an..."},
    {"Cannot send email, your email client is not configured.",
     "E-Mail kann nicht gesendet werden, dein E-Mail-Programm ist nicht eingerichtet."},
    {"Mail was not sent. Error:", "Die E-Mail wurde nicht gesendet. Fehler:"},
    {"Sorry, the page cannot be loaded.", "Die Seite kann leider nicht geladen werden."},
    // microphone popup and help page
    {"I need microphone access to hear you!", "Ich brauche Zugriff auf das Mikrofon, um dich zu hören!"},
    {"I can\u2019t hear you! I need microphone access.", "Ich kann dich nicht hören! Ich brauche das Mikrofon."},
    {"FIX IT", "BEHEBEN"},
    {"STEP 1: Open Settings", "SCHRITT 1: Öffne die Einstellungen"},
    {"STEP 2: Click on Privacy", "SCHRITT 2: Tippe auf Datenschutz"},
    {"STEP 2: Click on Privacy, then on Microphone", "SCHRITT 2: Tippe auf Datenschutz, dann auf Mikrofon"},
    {"STEP 3: Click on Microphone", "SCHRITT 3: Tippe auf Mikrofon"},
    {"STEP 3: Switch %@ to green color", "SCHRITT 3: Schalte %@ auf Grün"},
    {"STEP 4: Switch %@ to green color", "SCHRITT 4: Schalte %@ auf Grün"},
    // the kitten's screens
    {"Toothbrush Timer", "Zahnputz-Uhr"},
    {"FREE", "GRATIS"},
    {"Show me", "Zeig mal"},
    {"You do not have in app purchases enabled.", "In-App-Käufe sind auf diesem Gerät nicht erlaubt."},
    {"You cannot purchase toothpastes! Press 'i' on the main screen and disable Child Mode.",
     "Du kannst keine Zahnpasta kaufen! Drücke auf dem Hauptbildschirm auf 'i' und schalte den Kindermodus aus."},
    {"You cannot make a purchase because you are currently not connected to the internet. Please make sure you have "
     "an internet connection and try again.",
     "Du kannst nichts kaufen, weil du gerade nicht mit dem Internet verbunden bist. Bitte prüfe die Verbindung und "
     "versuche es noch einmal."},
    // the daily reminder
    {"It's time to brush your teeth.", "Zeit zum Zähneputzen."},
    {"Guess what? Tooth brushing time.", "Weißt du was? Zeit zum Zähneputzen."},
    {"Ready to brush your teeth?", "Bereit zum Zähneputzen?"},
    {"Who said oral hygiene is boring? ;)", "Wer sagt, dass Zahnpflege langweilig ist? ;)"},
    {"Ready, Set, Brush!", "Auf die Plätze, fertig, putzen!"},
    {"A brushing a day keeps the dentist away!", "Einmal putzen am Tag hält den Zahnarzt fern!"},
    {"Your teeth will thank you!", "Deine Zähne werden es dir danken!"},
    {"Don't try to ignore me today!", "Versuch heute nicht, mich zu übersehen!"},
    {"Tooth brushing is as easy as a walk in the park.", "Zähneputzen ist so leicht wie ein Spaziergang im Park."},
    {"Your teeth look better clean.", "Saubere Zähne sehen besser aus."},
    {"Brush or the tooth fairy will skip our house.", "Putz, sonst lässt die Zahnfee unser Haus aus."},
    {"Singing while brushing is priceless!", "Singen beim Putzen ist unbezahlbar!"},
    {"Need a new toothbrush?", "Brauchst du eine neue Zahnbürste?"},
    {"Mind your teeth!", "Denk an deine Zähne!"},
    {"Does your toothpaste taste good too?", "Schmeckt deine Zahnpasta auch so gut?"},
    {"Which toothpaste do you use?", "Welche Zahnpasta benutzt du?"},
    {"Clean teeth make you look better!", "Mit sauberen Zähnen siehst du besser aus!"},
    {"Every kid has the right to clean teeth. :)", "Jedes Kind hat ein Recht auf saubere Zähne. :)"},
    {"Try whistling with a toothbrush in your mouth.", "Versuch mal, mit der Zahnbürste im Mund zu pfeifen."},
    {"Brush or bust!", "Putzen oder platzen!"},
    {"Make your grandma proud!", "Mach deine Oma stolz!"},
    {"Nivel is watching!", "Nivel schaut zu!"},
    {"I don't like tooth brushes. They are hard to chew and are not good for my digestion.",
     "Ich mag keine Zahnbürsten. Sie sind schwer zu kauen und schlecht für meine Verdauung."},
    {"I think I will brush my teeth twice today. Cause I like it!",
     "Ich glaube, ich putze heute zweimal die Zähne. Weil es mir Spaß macht!"},
    {"Be sure to pay attention to the teeth in the back!", "Denk auch an die Zähne ganz hinten!"},
    {"No, no, no. Can't just close this. It doesn't work like that :)",
     "Nein, nein, nein. Einfach wegklicken gilt nicht. So läuft das nicht :)"},
    {"Don't brush your teeth today! Just kidding.", "Putz heute nicht die Zähne! War nur Spaß."},
    {"To brush, or not to brush, that is NOT the question.", "Putzen oder nicht putzen, das ist hier NICHT die Frage."},
    {"Did you know that Tuftin knows the tooth fairy?", "Wusstest du, dass Tuftin die Zahnfee kennt?"},
    {"Tuftin is a great tooth brushing buddy. :)", "Tuftin ist ein toller Zahnputz-Freund. :)"},
    {"2 min of tooth brushing to go\u2026", "Noch 2 Minuten Zähneputzen\u2026"},
    {"Brush or I'll make you an offer you can't refuse!",
     "Putz, oder ich mache dir ein Angebot, das du nicht ablehnen kannst!"},
    {"Do you know a toothbrush has feelings too?", "Wusstest du, dass eine Zahnbürste auch Gefühle hat?"},
    {"There is no toothbrush. Just kidding.", "Es gibt keine Zahnbürste. War nur Spaß."},
    {"More toothbrush, more toothpaste.", "Mehr Zahnbürste, mehr Zahnpasta."},
    {"A toothbrush is not jelaous. You can always get another toothbrush.",
     "Eine Zahnbürste ist nicht eifersüchtig. Du kannst dir immer eine neue holen."},
};

#undef RESGEN_MIC_PICTURES
#undef RESGEN_INFO_SIGN

const LocalizedTable kTables[] = {
    {"en", kEnglish},
    {"de", kGerman},
};

} // namespace

std::span<const LocalizedTable> localizedTables()
{
    return kTables;
}

} // namespace resgen
