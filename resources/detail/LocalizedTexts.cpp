/*
 * Holds the app's translated texts as constant tables, one per language, and hands them out as a
 * read-only view. Each entry pairs a key, mostly the English sentence itself, with the text to
 * show for it. The tables are the source for the Localizable.strings files: `pages::strings` walks
 * them and writes one file per language and one line per entry, in the order given here. Two
 * macros keep the parts that the languages share in one place, and they are undefined again after
 * the last table that uses them.
 */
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

// Short because it lists only entries whose shown text differs from the key. The picture names are
// formats: with the device word "ipad" the first becomes mic_instruction_1_en_ipad.png, and the
// fourth takes two words, the product before the device. The four keys are the same names that
// `micFixPage` uses as picture tokens, so the two must change together. The information sign is a
// macro holding a literal, which the compiler joins with the pieces of text on either side; the
// spaces around it therefore belong to those pieces.
const LocalizedEntry kEnglish[] = {
    RESGEN_MIC_PICTURES,
    {"To switch Child Mode to OFF, press the button Ü in the app.",
     "To switch Child Mode to OFF, press the button " RESGEN_INFO_SIGN " in the app."},
};

// A key is matched as text, so it must stay letter for letter what the app asks for, including its
// spelling, its punctuation and whether an apostrophe is straight or curly. Placeholders need the
// same kind, number and order in both columns: in the missing-library message the first %@ is the
// library and the second the package. Long texts are split into adjacent literals, joined without
// a space, so each piece ends with its own. The microphone steps come in two wordings, one ending
// at step 4 and one that joins two steps and ends at step 3. A repeated key should keep the same
// text each time.
const LocalizedEntry kGerman[] = {
    RESGEN_MIC_PICTURES,
    // the platform's own words: navigation, bar buttons, compose sheets
    {"Back", "Zurück"},
    {"Done", "Fertig"},
    {"Cancel", "Abbrechen"},
    {"Edit", "Bearbeiten"},
    {"Save", "Sichern"},
    {"Send", "Senden"},
    {"New Message", "Neue Nachricht"},
    {"To:", "An:"},
    {"Subject:", "Betreff:"},
    // start-up
    {"Extracting animations...", "Animationen werden entpackt..."},
    {"(only on first launch)", "(nur beim ersten Start)"},
    {"Please ensure you have enough space left on the device (25MB+) and start the app again.",
     "Bitte sorge für genug freien Speicher auf dem Gerät (mindestens 25 MB) und starte die App erneut."},
    {"The app's animations could not be unpacked: its archive is damaged. Please install the app again.",
     "Die Animationen der App konnten nicht entpackt werden: ihr Archiv ist beschädigt. Bitte installiere "
     "die "
     "App erneut."},
    {"The app's animations could not be saved on the device although there is space left. Please check that "
     "the app's folder can be written and start the app again.",
     "Die Animationen der App konnten nicht auf dem Gerät gespeichert werden, obwohl noch Speicher frei ist. "
     "Bitte prüfe, ob der Ordner der App beschreibbar ist, und starte die App erneut."},
    // The whole sentence with the archive library's name put in, as the start-up screen looks it up.
    {"The app's animations could not be unpacked: the system library libarchive.so.13 is missing. Please "
     "install it and start the app again.",
     "Die Animationen der App konnten nicht entpackt werden: Die Systembibliothek libarchive.so.13 fehlt. "
     "Bitte installiere sie und starte die App erneut."},
    // a link the desktop cannot open
    {"The link cannot be opened", "Der Link kann nicht geöffnet werden"},
    {"No program to open links is installed. Please install the package %@ and try again.",
     "Es ist kein Programm zum Öffnen von Links installiert. Bitte installiere das Paket %@ und versuche es "
     "erneut."},
    {"No web browser took the link. Please install a web browser and try again.",
     "Kein Webbrowser hat den Link angenommen. Bitte installiere einen Webbrowser und versuche es erneut."},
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
    // a web page that cannot be shown
    {"This page could not be loaded.", "Diese Seite konnte nicht geladen werden."},
    {"This page is too large to show.", "Diese Seite ist zu groß zum Anzeigen."},
    {"This page cannot be shown.", "Diese Seite kann nicht angezeigt werden."},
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
    {"\u201c%@\u201d Would Like to Access the Microphone",
     "\u201e%@\u201c m\u00f6chte auf das Mikrofon zugreifen"},
    {"Don't Allow", "Nicht erlauben"},
    {"I need microphone access to hear you!", "Ich brauche Zugriff auf das Mikrofon, um dich zu hören!"},
    {"I can\u2019t hear you! I need microphone access.",
     "Ich kann dich nicht hören! Ich brauche das Mikrofon."},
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
     "Du kannst keine Zahnpasta kaufen! Drücke auf dem Hauptbildschirm auf 'i' und schalte den Kindermodus "
     "aus."},
    {"You cannot make a purchase because you are currently not connected to the internet. Please make sure "
     "you have "
     "an internet connection and try again.",
     "Du kannst nichts kaufen, weil du gerade nicht mit dem Internet verbunden bist. Bitte prüfe die "
     "Verbindung und "
     "versuche es noch einmal."},
    // the settings page
    {"Daily reminder", "Tägliche Erinnerung"},
    {"Do you want a reminder to brush your teeth + 1 FREE daily toothpaste?",
     "Möchtest du ans Zähneputzen erinnert werden und jeden Tag 1 Zahnpasta GRATIS bekommen?"},
    {"Don't Allow", "Nicht erlauben"},
    {"Daily reminder time", "Uhrzeit der Erinnerung"},
    {"Toothbrush timer interval", "Dauer der Zahnputz-Uhr"},
    {"Violence", "Gewalt"},
    {"Longer listening time", "Längere Zuhörzeit"},
    {"User recorded videos", "Videos von Nutzern"},
    {"Child friendly mode", "Kinderfreundlicher Modus"},
    {"Glendor toys", "Glendor-Spielzeug"},
    {"Facebook & YouTube", "Facebook & YouTube"},
    {"Facebook Login", "Facebook-Anmeldung"},
    {"Clear login data", "Anmeldedaten löschen"},
    {"Are you sure you want to clear login data?", "Möchtest du die Anmeldedaten wirklich löschen?"},
    {"Daily reminder is ON. Press i on the main screen to switch it OFF.",
     "Die tägliche Erinnerung ist EIN. Drücke auf dem Hauptbildschirm auf i, um sie auszuschalten."},
    // rating, the grid's mail and the newsletter
    {"How much do you like this app?", "Wie gut gefällt dir diese App?"},
    {"Thanks!", "Danke!"},
    {"Can you also rate it on the App Store?", "Bewertest du sie auch im App Store?"},
    {"RATE", "BEWERTEN"},
    {"Please let us know what you didn\u2019t like:", "Bitte sag uns, was dir nicht gefallen hat:"},
    {"SEND", "SENDEN"},
    {"Cannot send email, you do not have configured mail client",
     "E-Mail kann nicht gesendet werden, du hast kein E-Mail-Programm eingerichtet"},
    {"Mail was sent.", "Die E-Mail wurde gesendet."},
    {"Mail was saved to drafts folder.", "Die E-Mail wurde im Ordner Entwürfe gespeichert."},
    {"Subscribe to Parlane Newsletter?", "Parlane-Newsletter abonnieren?"},
    {"I subscribe to the Parlane Newsletter", "Ich abonniere den Parlane-Newsletter"},
    {"Notify me about new apps and other fun stuff from Pelmora.",
     "Informiere mich über neue Apps und anderen Spaß von Pelmora."},
    {"Subscription token:", "Abo-Kennung:"},
    {"Checking your newsletter subscription...", "Dein Newsletter-Abo wird geprüft..."},
    {"We couldn't verify your newsletter subscription just yet. Don't worry, you'll get your toothpastes "
     "soon...",
     "Wir konnten dein Newsletter-Abo noch nicht bestätigen. Keine Sorge, deine Zahnpasta kommt bald..."},
    // the store and the upgrade
    {"Restore Purchase", "Kauf wiederherstellen"},
    {"No ads", "Keine Werbung"},
    {"NO ADS", "KEINE WERBUNG"},
    {"Close", "Schließen"},
    {"Buy any amount of toothpastes to remove ads",
     "Kaufe beliebig viel Zahnpasta, um die Werbung zu entfernen"},
    {"UNLIMITED", "UNBEGRENZT"},
    {"DAY", "TAG"},
    {"FRIEND", "FREUND"},
    {"Just a moment...", "Einen Moment..."},
    {"Purchase in progress", "Kauf läuft"},
    {"Please try again later.", "Bitte versuche es später noch einmal."},
    {"You cannot earn more toothpastes at the moment.",
     "Du kannst gerade keine weitere Zahnpasta verdienen."},
    {"You have not bought this purchase yet.", "Du hast das noch nicht gekauft."},
    {"You have not bought this purchase yet. Do you want to buy it now?",
     "Du hast das noch nicht gekauft. Möchtest du es jetzt kaufen?"},
    {"Go to Settings -> Facebook and enable Facebook for this app.",
     "Öffne Einstellungen -> Facebook und erlaube Facebook für diese App."},
    {"Cannot connect to iTunes App Store", "Keine Verbindung zum iTunes App Store"},
    {"Sorry, you cannot complete this in-app purchase at the moment.",
     "Diesen In-App-Kauf kannst du leider gerade nicht abschließen."},
    {"Client is not allowed to issue the request.", "Dieses Gerät darf die Anfrage nicht stellen."},
    {"Upgrade payment was canceled.", "Die Zahlung für das Upgrade wurde abgebrochen."},
    {"Purchase identifier was invalid.", "Die Kennung des Kaufs war ungültig."},
    {"This device is not allowed to make the payment.", "Dieses Gerät darf die Zahlung nicht ausführen."},
    {"Transaction cannot be completed.", "Der Kauf kann nicht abgeschlossen werden."},
    // the games: toilet paper, the wheel, the puzzles
    {"The toilet game cannot start", "Das Klopapierspiel kann nicht starten"},
    {"The system library %@ is missing. Please install the package %@ and start the app again.",
     "Die Systembibliothek %@ fehlt. Bitte installiere das Paket %@ und starte die App erneut."},
    {"The system library %@ cannot be used: it is damaged or made for another computer. Please install the "
     "package %@ again and start the app again.",
     "Die Systembibliothek %@ kann nicht benutzt werden: Sie ist beschädigt oder für einen anderen Computer "
     "gemacht. Bitte installiere das Paket %@ erneut und starte die App danach neu."},
    {"Can you drag toilet paper faster than me?", "Kannst du das Klopapier schneller abrollen als ich?"},
    {"Time:", "Zeit:"},
    {"Place:", "Platz:"},
    {"faster", "schneller"},
    {"behind", "hinter"},
    {"You won", "Du hast gewonnen"},
    {"Try again tomorrow!", "Versuch es morgen wieder!"},
    {"PLAY", "SPIELEN"},
    {"UNLOCK", "FREISCHALTEN"},
    {"UNLOCK ALL", "ALLE FREISCHALTEN"},
    {"UNLOCK ALL PUZZLES", "ALLE PUZZLES FREISCHALTEN"},
    {"Unlock this puzzle?", "Dieses Puzzle freischalten?"},
    {"Unlock this puzzle for %d toothpastes?", "Dieses Puzzle für %d Zahnpasta freischalten?"},
    // recording and sharing
    {"Converting video...", "Video wird umgewandelt..."},
    {"Video converting failed", "Das Video konnte nicht umgewandelt werden"},
    {"Please ensure you have enough space left on the device to make a video (20MB+).",
     "Bitte sorge für genug freien Speicher auf dem Gerät, um ein Video zu machen (mindestens 20 MB)."},
    {"Share to:", "Teilen auf:"},
    {"Share link:", "Link teilen:"},
    {"Sharing is not available but you can save your video to:",
     "Teilen ist nicht möglich, aber du kannst dein Video hier speichern:"},
    {"Play", "Abspielen"},
    {"Photos", "Fotos"},
    {"Mail", "E-Mail"},
    {"Facebook", "Facebook"},
    {"Twitter", "Twitter"},
    {"YouTube", "YouTube"},
    {"Renren", "Renren"},
    {"Sina Weibo", "Sina Weibo"},
    {"HOW OLD ARE YOU?", "WIE ALT BIST DU?"},
    {"I Agree", "Ich stimme zu"},
    {"View Terms", "Bedingungen ansehen"},
    {"Your video will be uploaded to the Telly service using your Twitter credentials and then shared to "
     "Twitter. "
     "You hereby accept these Telly terms: %@",
     "Dein Video wird mit deinen Twitter-Zugangsdaten zum Dienst Telly hochgeladen und dann auf Twitter "
     "geteilt. "
     "Damit akzeptierst du diese Bedingungen von Telly: %@"},
    {"Link my account", "Mein Konto verknüpfen"},
    {"Title:", "Titel:"},
    {"Description:", "Beschreibung:"},
    {"Add your comment:", "Dein Kommentar:"},
    {"Post to Facebook", "Auf Facebook posten"},
    {"Upload to Facebook", "Auf Facebook hochladen"},
    {"Upload to YouTube", "Auf YouTube hochladen"},
    {"Upload to Renren", "Auf Renren hochladen"},
    {"Uploading video...", "Video wird hochgeladen..."},
    {"Uploading image...", "Bild wird hochgeladen..."},
    {"Sharing to Facebook...", "Wird auf Facebook geteilt..."},
    {"Your video was saved to Photos.", "Dein Video wurde in Fotos gespeichert."},
    {"Your image was saved to Photos.", "Dein Bild wurde in Fotos gespeichert."},
    {"Your video was uploaded to Facebook.", "Dein Video wurde auf Facebook hochgeladen."},
    {"Your image was uploaded to Facebook.", "Dein Bild wurde auf Facebook hochgeladen."},
    {"Your link was posted to Facebook.", "Dein Link wurde auf Facebook gepostet."},
    {"Your video was uploaded to YouTube.", "Dein Video wurde auf YouTube hochgeladen."},
    {"Your video was uploaded to Renren.", "Dein Video wurde auf Renren hochgeladen."},
    {"Your video was tweeted.", "Dein Video wurde getwittert."},
    {"Cannot Save to Photos", "Speichern in Fotos nicht möglich"},
    {"Cannot save to Photos.", "Speichern in Fotos nicht möglich."},
    {"Cannot Share to Facebook", "Teilen auf Facebook nicht möglich"},
    {"Cannot Share to Twitter", "Teilen auf Twitter nicht möglich"},
    {"Go to Settings -> Privacy -> Photos and enable Photos for this app.",
     "Öffne Einstellungen -> Datenschutz -> Fotos und erlaube Fotos für diese App."},
    {"Go to Settings -> Twitter and enable Twitter for this app.",
     "Öffne Einstellungen -> Twitter und erlaube Twitter für diese App."},
    {"Video was not uploaded. Please try again.",
     "Das Video wurde nicht hochgeladen. Bitte versuche es noch einmal."},
    {"Image was not uploaded. Please try again.",
     "Das Bild wurde nicht hochgeladen. Bitte versuche es noch einmal."},
    {"Link was not posted. Please try again.",
     "Der Link wurde nicht gepostet. Bitte versuche es noch einmal."},
    {"Cannot upload because your Google account is not connected with a YouTube account.",
     "Hochladen nicht möglich, weil dein Google-Konto mit keinem YouTube-Konto verbunden ist."},
    {"Please make sure you have an internet connection and try again.",
     "Bitte prüfe deine Internetverbindung und versuche es noch einmal."},
    {"This video cannot be uploaded because you are currently not connected to the internet. Please make "
     "sure you "
     "have an internet connection and try again.",
     "Dieses Video kann nicht hochgeladen werden, weil du gerade nicht mit dem Internet verbunden bist. "
     "Bitte prüfe "
     "die Verbindung und versuche es noch einmal."},
    {"This image cannot be uploaded because you are currently not connected to the internet. Please make "
     "sure you "
     "have an internet connection and try again.",
     "Dieses Bild kann nicht hochgeladen werden, weil du gerade nicht mit dem Internet verbunden bist. Bitte "
     "prüfe "
     "die Verbindung und versuche es noch einmal."},
    // the video gallery
    {"Top", "Top"},
    {"New", "Neu"},
    {"save", "speichern"},
    {"%@ views", "%@ Aufrufe"},
    {"Hold the button for 3 seconds to report this video as inappropriate.",
     "Halte den Knopf 3 Sekunden lang gedrückt, um dieses Video als unangemessen zu melden."},
    {"Do you want to report this video as inappropriate?",
     "Möchtest du dieses Video als unangemessen melden?"},
    // the daily reminder
    {"It's time to brush your teeth.", "Zeit zum Zähneputzen."},
    {"Guess what? Tooth brushing time.", "Weißt du was? Zeit zum Zähneputzen."},
    {"Ready to brush your teeth?", "Bereit zum Zähneputzen?"},
    {"Who said oral hygiene is boring? ;)", "Wer sagt, dass Zahnpflege langweilig ist? ;)"},
    {"Ready, Set, Brush!", "Auf die Plätze, fertig, putzen!"},
    {"A brushing a day keeps the dentist away!", "Einmal putzen am Tag hält den Zahnarzt fern!"},
    {"Your teeth will thank you!", "Deine Zähne werden es dir danken!"},
    {"Don't try to ignore me today!", "Versuch heute nicht, mich zu übersehen!"},
    {"Tooth brushing is as easy as a walk in the park.",
     "Zähneputzen ist so leicht wie ein Spaziergang im Park."},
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
    {"To brush, or not to brush, that is NOT the question.",
     "Putzen oder nicht putzen, das ist hier NICHT die Frage."},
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

// Ties each language code to its entries. The code becomes the folder name, so "de" leads to
// "de.lproj/Localizable.strings", and it has to agree with the codes in `infoPlist` and in the
// page functions. A further language needs its own array above and a row here; the rows also set
// the order in which the files are added to the bundle list.
const LocalizedTable kTables[] = {
    {"en", kEnglish},
    {"de", kGerman},
};

} // namespace

// Gives a view, not a copy: the table array has static storage, so the view stays valid for the
// whole run and callers have nothing to free. The tables are constant, and reading them from
// several threads needs no lock.
std::span<const LocalizedTable> localizedTables()
{
    // The span takes its length from the array, 2 at present, so a new row is picked up by callers
    // without a count to adjust.
    return kTables;
}

} // namespace resgen
