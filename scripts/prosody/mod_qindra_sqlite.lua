-- How Prosody's SQL storage uses its SQLite database: in write-ahead-log mode, synced at checkpoints
-- rather than at every commit.
--
-- Each archived message is a transaction of its own (two: the sender's archive and the recipient's).
-- With SQLite's defaults (a rollback journal, synchronous=FULL) every one of them waited for several
-- syncs of the disk, and a burst of 1,000 messages took tens of seconds. In WAL mode with
-- synchronous=NORMAL a commit is an append to the log: the database stays whole whatever happens, and
-- a commit survives the end of the process; only a failure of the machine itself may take back the
-- last commits, which Prosody's file storage, synced never, did not promise either.
--
-- The settings belong to a connection, and the storage module makes its connection itself: they are
-- applied to it now if it is open, and again whenever it connects anew.

local sql_connections = module:shared("/*/sql/connections");

local pragmas = { "PRAGMA journal_mode=WAL;", "PRAGMA synchronous=NORMAL;" };

local function tune(engine)
	local connection = engine.conn;
	if not connection then
		return;
	end
	-- Neither setting may change inside a transaction, and the storage's connection opens one with
	-- every statement unless it commits by itself.
	connection:autocommit(true);
	for _, pragma in ipairs(pragmas) do
		local statement, err = connection:prepare(pragma);
		if statement then
			statement:execute();
			statement:close();
		else
			module:log("warn", "SQLite refused %s: %s", pragma, err);
		end
	end
	connection:autocommit(false);
end

local function follow(engine)
	if engine.params.driver ~= "SQLite3" or engine.qindra_tuned then
		return;
	end
	engine.qindra_tuned = true;
	local onconnect = engine.onconnect;
	engine.onconnect = function (self)
		local ok, err = onconnect(self);
		if ok == false then
			return ok, err;
		end
		tune(self);
	end;
	tune(engine);
end

-- The storage module makes the connection of this host's storage as it loads.
module:depends("storage_sql");
for _, engine in pairs(sql_connections) do
	follow(engine);
end
