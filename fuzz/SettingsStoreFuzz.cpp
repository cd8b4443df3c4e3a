// A settings file as found on the device, opened, read and written to. The
// first byte chooses: even, the rest is the file; odd, its first half is the
// file and the second the write-ahead log beside it.
#include "FuzzSupport.h"
#include "engine/store/SqliteSettingsStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace gyrix;
    std::string_view input = fuzz::text(data, size);
    std::filesystem::path dir = fuzz::freshDir();
    std::filesystem::path file = dir / "settings.db";
    bool withLog = !input.empty() && (input[0] & 1);
    if (!input.empty()) input.remove_prefix(1);
    if (withLog) {
        size_t half = input.size() / 2;
        fuzz::writeFile(file, input.substr(0, half));
        fuzz::writeFile(dir / "settings.db-wal", input.substr(half));
    } else {
        fuzz::writeFile(file, input);
    }
    std::unique_ptr<SettingsStore> store = SqliteSettingsStore::open(file);
    for (const auto& [key, value] : store->all())
        if (store->getInt(key, 0) != value) __builtin_trap();
    store->setInt("Coins", 5);
    if (store->getInt("Coins", 0) != 5) __builtin_trap();
    store->deleteKey("Coins");
    return 0;
}
