// A small helper over SQLite 3: the owner of one open connection, a run of
// one SQL text collecting every row as texts, a printf-style run for texts
// the program builds itself, and a run with bound parameters for anything
// that comes from outside. Errors are std::logic_error, never bridge errors.
#pragma once

#include <sqlite3.h>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace tw7::sqlite {

struct Table {
    std::vector<std::string> columns;            // from the first row; none without rows
    std::vector<std::vector<std::string>> rows;  // NULL reads as the empty text
};

// Closes the connection when it goes.
class Database {
public:
    explicit Database(sqlite3* connection = nullptr) : connection_(connection) {}
    ~Database() { closeDatabase(); }
    Database(Database const&) = delete;
    Database& operator=(Database const&) = delete;

    // An existing file, read-only; never creates one. Null when it cannot be opened.
    static std::unique_ptr<Database> openReadOnly(std::string const& utf8Path);

    sqlite3* connection() const { return connection_; }
    void closeDatabase();

private:
    sqlite3* connection_;
};

// sqlite3_exec's row callback: takes the column names at the first row and
// appends the row; never stops the statement.
int collectRow(void* table, int count, char** values, char** names);

void exec(sqlite3* connection, Table& table, std::string const& sql);
// Bound text parameters, 1 upwards.
void execBound(sqlite3* connection, Table& table, std::string const& sql, std::vector<std::string> const& params);

// Grows its buffer from the format's length plus 1024, doubling, at most six
// tries; the last try's text, cut at the buffer's end, is used.
template <class... Args>
void execFormat(Database const& database, Table& table, char const* format, Args... args) {
    std::vector<char> buffer(std::char_traits<char>::length(format) + 1024);
    for (int attempt = 0; attempt < 6; ++attempt) {
        int const needed = std::snprintf(buffer.data(), buffer.size(), format, args...);
        if (needed >= 0 && size_t(needed) < buffer.size()) break;
        if (attempt < 5) buffer.resize(buffer.size() * 2);
    }
    buffer.back() = '\0';
    exec(database.connection(), table, std::string(buffer.data()));
}

}  // namespace tw7::sqlite

namespace tw7::db {

using QueryResult = sqlite::Table;

inline QueryResult execQuery(sqlite3* connection, std::string const& sql) {
    QueryResult result;
    sqlite::exec(connection, result, sql);
    return result;
}

}  // namespace tw7::db
