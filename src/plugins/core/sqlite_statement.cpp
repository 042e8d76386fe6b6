#include "sqlite_statement.h"

namespace tw7::sqlite {

std::unique_ptr<Database> Database::openReadOnly(std::string const& utf8Path) {
    sqlite3* connection = nullptr;
    int const rc = sqlite3_open_v2(utf8Path.c_str(), &connection, SQLITE_OPEN_READONLY, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_close(connection);
        return nullptr;
    }
    return std::make_unique<Database>(connection);
}

void Database::closeDatabase() {
    if (connection_ != nullptr) sqlite3_close(connection_);
    connection_ = nullptr;
}

int collectRow(void* context, int count, char** values, char** names) {
    auto* table = static_cast<Table*>(context);
    if (table->columns.empty())
        for (int i = 0; i < count; ++i) table->columns.emplace_back(names[i] ? names[i] : "");
    std::vector<std::string> row;
    row.reserve(size_t(count));
    for (int i = 0; i < count; ++i) row.emplace_back(values[i] ? values[i] : "");
    table->rows.push_back(std::move(row));
    return 0;
}

void exec(sqlite3* connection, Table& table, std::string const& sql) {
    if (connection == nullptr) throw std::logic_error("data base is not opened");
    table = Table();
    char* message = nullptr;
    if (sqlite3_exec(connection, sql.c_str(), collectRow, &table, &message) != SQLITE_OK) {
        std::string const text = message ? message : sqlite3_errmsg(connection);
        sqlite3_free(message);
        throw std::logic_error(text);
    }
}

void execBound(sqlite3* connection, Table& table, std::string const& sql, std::vector<std::string> const& params) {
    if (connection == nullptr) throw std::logic_error("data base is not opened");
    table = Table();
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(connection, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
        throw std::logic_error(sqlite3_errmsg(connection));
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> guard(statement, sqlite3_finalize);
    for (size_t i = 0; i < params.size(); ++i)
        sqlite3_bind_text(statement, int(i + 1), params[i].c_str(), int(params[i].size()), SQLITE_TRANSIENT);
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        int const count = sqlite3_column_count(statement);
        if (table.columns.empty())
            for (int c = 0; c < count; ++c) {
                char const* name = sqlite3_column_name(statement, c);
                table.columns.emplace_back(name ? name : "");
            }
        std::vector<std::string> row;
        for (int c = 0; c < count; ++c) {
            auto const* text = reinterpret_cast<char const*>(sqlite3_column_text(statement, c));
            row.emplace_back(text ? text : "");
        }
        table.rows.push_back(std::move(row));
    }
    if (rc != SQLITE_DONE) throw std::logic_error(sqlite3_errmsg(connection));
}

}  // namespace tw7::sqlite
