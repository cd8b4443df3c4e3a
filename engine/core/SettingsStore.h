#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace gyrix {

// The per-device key-value store: integers by string key. Reads are served
// from memory. Each write is committed at once, unless a transaction is open:
// then every write made while it lives is committed together when it ends, so
// an action that changes several keys is kept whole or not at all if the app
// is killed half way. Any action that writes more than one key opens one:
//
//     auto action = store.transaction();
//     store.setInt("Coins", coins - price);
//     store.setInt("FloorData3", level);
//
// Reads inside the transaction already see its writes. Transactions nest; only
// the outermost one commits.
class SettingsStore {
public:
    class Transaction {
    public:
        explicit Transaction(SettingsStore& store);
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;

    private:
        SettingsStore& store_;
    };

    virtual ~SettingsStore() = default;
    virtual int getInt(std::string_view key, int defaultValue) const = 0;
    virtual void setInt(std::string_view key, int value) = 0;
    virtual bool hasKey(std::string_view key) const = 0;
    virtual void deleteKey(std::string_view key) = 0;
    virtual std::map<std::string, int> all() const = 0; // every key, sorted

    [[nodiscard]] Transaction transaction() { return Transaction(*this); }

protected:
    bool inTransaction() const { return openTransactions_ > 0; }
    // Called when the outermost transaction ends: commit every write made in it.
    virtual void commitTransaction() {}

private:
    int openTransactions_ = 0;
};

inline SettingsStore::Transaction::Transaction(SettingsStore& store) : store_(store) {
    ++store_.openTransactions_;
}

inline SettingsStore::Transaction::~Transaction() {
    if (--store_.openTransactions_ == 0) store_.commitTransaction();
}

} // namespace gyrix
