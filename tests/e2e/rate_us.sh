#!/usr/bin/env bash
# The settings panel's star rating dialog in the app, from the splash scene
# on: four stars open the configured store page, two the feedback mail to the
# configured address. A store link with a query stands; an address that would
# add a parameter to the mail link is refused alone: the log names the key
# and why, the shipped address stands and the configured store page applies.
set -euo pipefail
gyrix=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cat > "$work/rate.gyrix" <<'SCRIPT'
advance 12
call DailyReward.CloseDialog
tap SettingsBtn
tap RateUsBtn
tap RateStar4
tap SubmitButton
tap CloseThanks
tap RateUsBtn
tap RateStar2
tap SubmitButton
quit
SCRIPT

run() { # config JSON, log file
    mkdir -p "$work/config/gyrix"
    printf '%s' "$1" > "$work/config/gyrix/config.json"
    rm -rf "$work/data"
    XDG_CONFIG_HOME="$work/config" "$gyrix" --headless --data-dir "$work/data" \
        --script "$work/rate.gyrix" >/dev/null 2>"$2" ||
        { echo "the run failed:"; cat "$2"; exit 1; }
}
opened() { grep -o 'open URL (headless, not opened): .*' "$1" | sed 's/^open URL (headless, not opened): //'; }
expect() { # log file, expected links, what
    if [ "$(opened "$1")" != "$2" ]; then
        echo "rate us ($3): opened"; opened "$1"; echo "expected"; echo "$2"; exit 1
    fi
}
subject='?subject=Feedback%20%3AGyrix%7Ccom.gyrix.game%7CLinux&body='

run '{"StorePageURL": "https://shop.gyrix.example/details?id=com.gyrix.game", "FeedbackEmail": "help@gyrix.example"}' "$work/good.log"
expect "$work/good.log" "https://shop.gyrix.example/details?id=com.gyrix.game
mailto:help@gyrix.example$subject" "configured links"

run '{"StorePageURL": "https://shop.gyrix.example/top", "FeedbackEmail": "help@gyrix.example?cc=all@gyrix.example"}' "$work/bad.log"
grep -q "'FeedbackEmail' must not contain '?', '&' or '#'; the shipped value is used, the other settings apply" "$work/bad.log" ||
    { echo "rate us: the refused address is not reported:"; cat "$work/bad.log"; exit 1; }
expect "$work/bad.log" "https://shop.gyrix.example/top
mailto:feedback@gyrix.example$subject" "refused address"
echo "rate us: ok"
