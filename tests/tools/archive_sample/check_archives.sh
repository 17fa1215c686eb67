#!/bin/sh
# archive_sample and plistutil: both archives read as keyed archives with their class names and
# keys; a damaged status archive is set aside and a new one written.
# Usage: check_archives.sh ARCHIVE_SAMPLE PLISTUTIL
set -eu
tool=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
H=$(mktemp -d)
trap 'rm -rf "$H"' EXIT
cd "$H"
"$tool" --home "$H/home"
docs="$H/home/Documents"

"$2" -i "$docs/characterStatus.plist" -o status.xml
grep -q '<string>NSKeyedArchiver</string>' status.xml
grep -A2 '<key>\$top</key>' status.xml | grep -q '<key>characterStatus</key>'
grep -q '<string>TuftinCharacterStatus</string>' status.xml
grep -q '<string>QZPurchaseTransaction</string>' status.xml
grep -A1 '<key>ToothpasteCount</key>' status.xml | grep -q '<integer>8</integer>'
expected="appCircleInstalls tjrwrd rInit kReturnToFacebookInvite kFacebookInviteExcludeIds
kFacebookInviteShowAfterTime kFacebookInviteLastFewTimes uops recs kTransactionLog qzUnspentRewards
qzRefusedRewards qzCreditOnSpendRewards PendingToothpasteCount
ToothpasteCount unlockAllPuzzles lastRewardTimeKey kDailyReminderTime kToiletPaperUrl kToiletPaperLastUrl
kOpenedPuzzlesCount kOpenedPuzzleParts kLastGalleryPage kReturnToGallery kDidTuftinWashTeeth kDidTuftinShower
kDidTuftinDriedHair kDidTuftinUnrollPaper kWheelOrderNormal kWheelOrderPush tuftinMode kNewsSubDate kNewsOK
kPushReg kFBL"
keys=$(grep -o '<key>[A-Za-z]*</key>' status.xml | sed 's/<[^>]*>//g' | sed -n '/^characterStatus$/,$p' | sed -n '2,36p')
test "$(echo $keys)" = "$(echo $expected)"

"$2" -i "$docs/appSettings.plist" -o settings.xml
for name in '<key>settingsKey</key>' '<string>Settings</string>' '<string>UpgradePacket</string>' \
            '<key>kPacketId</key>' '<key>kReceipt</key>'; do
    grep -q "$name" settings.xml
done

printf 'garbage' > "$docs/characterStatus.plist"
"$tool" --home "$H/home"
ls "$docs" | grep -qx 'characterStatus.plist.bad'
test "$(cat "$docs/characterStatus.plist.bad")" = garbage
"$2" -i "$docs/characterStatus.plist" -o status2.xml
grep -A1 '<key>ToothpasteCount</key>' status2.xml | grep -q '<integer>8</integer>'
echo "archives ok"
