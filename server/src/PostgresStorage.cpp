/*
 * Collects each batch as COPY text, one buffer per table, and sends the buffers that hold rows to
 * PostgreSQL in a single transaction. A visit over the record variant picks the add() overload,
 * which writes one line through a temporary Row. The buffer an add() fills and the statement at
 * the same index in kCopies have to name the same table. The constructor connects and ensures the
 * schema before any write; reconnect() replaces the connection alone.
 */
#include "PostgresStorage.h"

#include <array>
#include <variant>

#include "Postgres.h"
#include "PostgresSchema.h"

namespace vantrel::server {

namespace {

// COPY matches fields to this list by position, so a column added or moved here needs the same
// change in the add() overload for its table.
const char* const kCopyEvents =
    "COPY events (received_at, name, user_id, app_time, local_time, seq, game, session, body) FROM STDIN";
const char* const kCopyErrors =
    "COPY errors (received_at, condition, stack_trace, type, user_id, game, session, version, sub_version, build, "
    "app_time, local_time, body) FROM STDIN";
const char* const kCopyJoins =
    "COPY bucket_joins (received_at, user_id, bucket, bucket_test, game, session, ago, app_time, local_time, body) "
    "FROM STDIN";
const char* const kCopySessions =
    "COPY sessions (received_at, game, v, s, b, data_time, matched, body) FROM STDIN";

// One COPY text row: the fields with tabs between them and a line end after the last.
class Row {
public:
    explicit Row(std::string& out) : _out(out) {}
    template <class T>
    Row& text(const T& v) {
        sep();
        appendCopyText(_out, v);
        return *this;
    }
    template <class T>
    Row& number(const T& v) {
        sep();
        appendCopyNumber(_out, v);
        return *this;
    }
    // For the temporaries in add() this runs at the end of the whole chained statement, after the
    // last field, which is what closes the line.
    ~Row() { _out += '\n'; }

private:
    void sep() {
        if (!_first) _out += '\t';
        _first = false;
    }
    std::string& _out;
    bool _first = true;
};

class PostgresStorage : public StorageEngine {
public:
    explicit PostgresStorage(std::string conninfo)
        : _conninfo(std::move(conninfo)), _db(std::make_unique<PgConnection>(_conninfo)) {
        ensurePostgresSchema(*_db);
        _name = _db->describe();
    }

    void write(const std::vector<const Record*>& batch) override {
        // Cleared at the start and not only after success: if the last write threw, its rows are
        // still here and would be sent along with this batch.
        for (auto& t : _tables) t.clear();
        for (const Record* r : batch) std::visit([this](const auto& rec) { add(rec); }, *r);
        PgTransaction tx(*_db);
        static const char* const kCopies[] = {kCopyEvents, kCopyErrors, kCopyJoins, kCopySessions};
        for (std::size_t i = 0; i < _tables.size(); ++i)
            if (!_tables[i].empty()) _db->copyIn(kCopies[i], _tables[i]);
        tx.commit();
        // A buffer that an unusually large batch grew past 16 MiB gives its memory back. The swap
        // does that; clear() alone would normally keep the capacity.
        for (auto& t : _tables)
            if (t.capacity() > kKeptBuffer) std::string().swap(t);
    }

    bool connected() const override { return _db && _db->ok(); }

    void reconnect() override {
        // If connecting throws, _db stays null, which is why connected() tests the pointer before
        // asking it.
        _db.reset();
        _db = std::make_unique<PgConnection>(_conninfo);
    }

    std::string describe() const override { return _name; }

private:
    static constexpr std::size_t kKeptBuffer = 16 << 20;

    void add(const EventRecord& r) {
        Row(_tables[0]).number(r.receivedAt).text(r.name).text(r.userId).number(r.appTime).number(r.localTime)
            .number(r.seq).text(r.game).number(r.session).text(r.body);
    }
    void add(const ErrorRecord& r) {
        Row(_tables[1]).number(r.receivedAt).text(r.condition).text(r.stackTrace).text(r.type).text(r.userId)
            .text(r.game).number(r.session).number(r.version).number(r.subVersion).number(r.build)
            .number(r.appTime).number(r.localTime).text(r.body);
    }
    void add(const JoinRecord& r) {
        Row(_tables[2]).number(r.receivedAt).text(r.userId).number(r.bucket).number(r.bucketTest).text(r.game)
            .number(r.session).number(r.ago).number(r.appTime).number(r.localTime).text(r.body);
    }
    void add(const SessionRecord& r) {
        // The flag goes out as 1 or 0, the form the SQLite engine stores too.
        Row(_tables[3]).number(r.receivedAt).text(r.game).number(r.v).number(r.s).number(r.b).text(r.dataTime)
            .number(std::int64_t{r.matched ? 1 : 0}).text(r.body);
    }

    std::string _conninfo;
    std::unique_ptr<PgConnection> _db;
    std::string _name;
    std::array<std::string, 4> _tables;  // COPY text of the batch: events, errors, joins, sessions
};

}  // namespace

std::unique_ptr<StorageEngine> openPostgresStorage(const std::string& conninfo) {
    return std::make_unique<PostgresStorage>(conninfo);
}

}  // namespace vantrel::server
