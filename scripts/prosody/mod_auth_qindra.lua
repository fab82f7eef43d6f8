-- Authentication of Qindra's accounts against the bureau server.
--
-- An account signs in with the credential the bureau server handed its app with a bureau session,
-- never with a password of this server: a credential belongs to one session of one account, and ends
-- with it (sign-out, expiry). So knowing the app and its settings lets nobody sign in as another
-- account. Each sign-in is checked with the bureau server over loopback HTTP:
--
--   POST <bureau>/brell_spring/rest/im/check     Authorization: Bearer <secret shared by the two>
--   account=<account>&imToken=<credential>   ->   200 {"valid": true|false}
--
-- asked while the session's own stanza processing waits (util.async), so the server goes on serving
-- everyone else meanwhile. Whatever goes wrong (no bureau server, no answer in time, any other
-- answer) refuses the sign-in; and as the credential may well be good, the stream is then ended with
-- "internal-server-error", which tells the client to try again later rather than that its credential
-- was refused. The bureau server is asked before the account is looked up, and its answer is the same
-- for every refusal, so a refusal tells nobody whether the account exists.
--
-- The credential travels as the password of SASL PLAIN, which the server offers only over TLS (it
-- requires TLS anyway): the server sees credentials, not password hashes, so SCRAM cannot apply.
-- Accounts stay in the server's own store, made, listed and deleted as with internal_hashed
-- (deleting one ends its sessions as "not-authorized"); a password given with one is not kept. An
-- account the bureau server vouches for at a sign-in and this server does not have yet (one registered
-- with the bureau after the provisioning) is made then, so that every account of the bureau can chat
-- without being provisioned by hand.
--
-- A credential holds only as long as its bureau session (sign-out, expiry, eviction), so a stream
-- signed in with one is asked about again every qindra_bureau_recheck_interval seconds, without
-- waiting, from its sign-in on: once the bureau server says the credential holds no more, the stream
-- is ended as "not-authorized", as for a deleted account. Another credential of the same account (a
-- later bureau session's) keeps its own streams. A check that gets no answer ends nothing: a bureau
-- server that is away for a while does not sign everybody out; the next check asks again.
--
-- The bureau server's yes also names the class rooms the account belongs to now (a teacher's classes, a
-- parent's children's classes once a teacher approved the link): each that exists here and does not hold
-- the account yet makes it a member, under its account name as nickname, and gets a bookmark in the
-- account's personal store, by the provisioning's own rules (mod_qindra_rooms). This happens at each
-- check (the sign-in and the checks while the stream lives) and when the account asks for its bookmarks
-- (its list of groups). The stream keeps the latest yes for the recheck interval, and a bookmarks query
-- answers from it while it is that young: a client asks for its list at every sign-in and group screen,
-- and each question would have the server wait on the bureau's answer. So a parent approved meanwhile
-- finds the class's room in the list after the stream's next check at the latest. Rooms are never made
-- here, and nobody loses a room here.
--
-- Options:
--   qindra_bureau_secret        the secret shared with the bureau server (at least 32 characters)
--   qindra_bureau_url_file      a file whose first line is the bureau server's address,
--                               http://127.0.0.1:PORT (read at each check: the bureau server may
--                               start after this one, or move)
--   qindra_bureau_check_path    the check's path ("/brell_spring/rest/im/check")
--   qindra_bureau_check_timeout seconds to wait for an answer (10)
--   qindra_bureau_recheck_interval
--                               seconds between the checks of a signed-in stream's credential (30):
--                               a stream outlives its bureau session by at most this and a check
--   qindra_rooms_host           the class rooms' host (the MUC component), where the accounts are made
--                               members of the rooms the bureau server names

local new_sasl = require "util.sasl".new;
local async = require "util.async";
local now = require "util.time".now;
local http = require "net.http";
local formencode = require "util.http".formencode;
local json = require "util.json";
local timer = require "util.timer";

local host = module.host;
local accounts = module:open_store("accounts");

local secret = module:get_option_string("qindra_bureau_secret");
local url_file = module:get_option_string("qindra_bureau_url_file");
local check_path = module:get_option_string("qindra_bureau_check_path", "/brell_spring/rest/im/check");
local check_timeout = module:get_option_number("qindra_bureau_check_timeout", 10);
local recheck_interval = module:get_option_number("qindra_bureau_recheck_interval", 30);
local rooms_host = module:get_option_string("qindra_rooms_host");
local bookmarks_node = "urn:xmpp:bookmarks:1";
local class_rooms = module:depends("qindra_rooms");

if not secret or #secret < 32 then
	module:log("error", "qindra_bureau_secret is missing or shorter than 32 characters: no account can sign in");
	secret = nil;
end

-- The check's address, from the file the bureau server's address is written into; loopback only, as
-- the secret goes with every question.
local function check_url()
	if not url_file then
		return nil;
	end
	local file = io.open(url_file, "r");
	if not file then
		return nil;
	end
	local line = file:read("l");
	file:close();
	local base = line and line:match("^(http://127%.0%.0%.1:%d+)/?$");
	return base and base .. check_path;
end

-- What the bureau server issues: a short run of URL-safe characters. Anything else is refused without
-- asking.
local function looks_like_credential(text)
	return type(text) == "string" and #text >= 16 and #text <= 256 and text:match("^[%w%-_%.~]+$") ~= nil;
end

-- Asks the bureau server whether `token` is the credential of `username`, without waiting: `answer` is
-- called once, with true or false (and, with true, the account's class rooms as the bureau server names
-- them), or with nil and the trouble when the bureau server could not say.
local function ask_bureau(username, token, answer)
	local url = check_url();
	if not secret or not url then
		answer(nil, "no bureau server (" .. (url_file or "no address file") .. ")");
		return;
	end
	local settled = false;
	local deadline;
	local function settle(valid, trouble, rooms)
		if settled then
			return;
		end
		settled = true;
		if deadline then
			timer.stop(deadline);
		end
		answer(valid, trouble, rooms);
	end
	deadline = timer.add_task(check_timeout, function ()
		deadline = nil;
		settle(nil, "no answer in time");
	end);
	http.request(url, {
		method = "POST";
		body = formencode({ { name = "account", value = username }, { name = "imToken", value = token } });
		headers = { ["Authorization"] = "Bearer " .. secret };
	}, function (body, code)
		if code == 200 then
			local decoded = json.decode(body);
			if type(decoded) == "table" then
				settle(decoded.valid == true, nil, decoded.valid == true and decoded.rooms or nil);
			else
				settle(nil, "an answer that is no JSON object");
			end
		else
			settle(nil, code == 0 and tostring(body) or ("HTTP status " .. tostring(code)));
		end
	end);
end

-- What the bureau server names is used as names, never run: a room's name of letters, digits and a few
-- marks, a class's name of bounded length.
local function plausible_room(entry)
	return type(entry) == "table" and type(entry.room) == "string" and #entry.room <= 64
		and entry.room:match("^[%w%-_%.]+$") ~= nil
		and (entry.name == nil or (type(entry.name) == "string" and #entry.name <= 256));
end

-- Makes `username` a member of each of `rooms` (the bureau server's list) and bookmarks each for it, by
-- the rules the provisioning follows too (mod_qindra_rooms).
local function join_class_rooms(username, rooms)
	if not rooms_host or type(rooms) ~= "table" then
		return;
	end
	for _, entry in ipairs(rooms) do
		if plausible_room(entry) then
			local made, trouble = class_rooms.make_member(username, entry.room);
			if made == nil then
				module:log("debug", "%s not made a member of class room %s: %s", username, entry.room, trouble);
			else
				if trouble then
					module:log("info", "%s made a member of class room %s, as the bureau server says", username, entry.room);
				end
				local bookmarked, why = class_rooms.bookmark_room(username, entry.room, entry.name or entry.room);
				if bookmarked == nil then
					module:log("warn", "class room %s not bookmarked for %s: %s", entry.room, username, why);
				end
			end
		end
	end
end

-- The stream's latest yes from the bureau server, with its class rooms, for bookmarks queries to answer
-- from while it is younger than the recheck interval.
local function keep_yes(session, rooms)
	session.qindra_yes = { rooms = rooms; at = now() };
end

local function recent_yes(session)
	local yes = session.qindra_yes;
	return yes and now() - yes.at < recheck_interval and yes or nil;
end

-- Whether the bureau server says `token` is the credential of `username`; with the trouble, when it
-- could not say. The class rooms it names join the account to them.
local function bureau_accepts(username, token)
	if not async.ready() then
		-- Only a session's stanza processing may wait; nothing else signs in with a credential.
		module:log("warn", "a credential check outside a session's processing was refused");
		return false, "not in a session";
	end
	local wait, done = async.waiter(1, true);
	local valid, trouble, rooms = false, nil, nil;
	ask_bureau(username, token, function (accepted, why, named)
		valid, trouble, rooms = accepted == true, why, named;
		done();
	end);
	wait();
	if trouble then
		module:log("warn", "the bureau server did not check a credential: %s", trouble);
	end
	return valid, trouble, rooms;
end

-- A signed-in stream's credential is asked about again a while after each answer (never two questions
-- of one stream at once, however slow the answers); the stream ends once the bureau server says no.
-- The questions stop when the stream ends or signs in anew, which changes session.qindra_credential.
local function recheck_later(session)
	local credential = session.qindra_credential;
	if not credential then
		return;
	end
	module:add_timer(recheck_interval, function ()
		if session.destroyed or session.qindra_credential ~= credential then
			return;
		end
		ask_bureau(session.username, credential, function (valid, trouble, rooms)
			if session.destroyed or session.qindra_credential ~= credential then
				return;
			end
			if valid then
				join_class_rooms(session.username, rooms);
				keep_yes(session, rooms);
			end
			if valid == false then
				module:log("info", "the bureau session of %s's credential has ended: the stream ends", session.username);
				session.qindra_credential = nil;
				session:close({ condition = "not-authorized"; text = "The credential is no longer valid" });
				return;
			end
			if trouble then
				module:log("debug", "the bureau server did not check %s's credential again: %s", session.username, trouble);
			end
			recheck_later(session);
		end);
	end);
end

-- Makes the account `username` that the bureau server has just vouched for, where this server has none:
-- an account registered with the bureau after the provisioning (a new parent) has one from its first
-- sign-in on, as a registration here would make it. With the trouble, when the store would not keep it.
local function ensure_account(username)
	if accounts:get(username) ~= nil then
		return true;
	end
	local made, trouble = accounts:set(username, { credentials = "bureau" });
	if not made then
		module:log("error", "the account %s the bureau server vouched for could not be made: %s", username, tostring(trouble));
		return false, "the account could not be made";
	end
	module:log("info", "account %s made at its first sign-in, as the bureau server vouched for it", username);
	module:fire_event("user-registered", { username = username; host = host; source = "mod_auth_qindra" });
	return true;
end

-- Whether `username` may sign in with `token`; with the trouble, when the bureau server could not say or
-- the account could not be made, and with the class rooms of its yes. Who the account is comes from the
-- bureau server's answer alone.
local function credential_valid(username, token)
	if not looks_like_credential(token) then
		return false;
	end
	local accepted, trouble, rooms = bureau_accepts(username, token);
	if not accepted then
		return false, trouble;
	end
	local made, why = ensure_account(username);
	if made then
		join_class_rooms(username, rooms);
	end
	return made, why, rooms;
end

local provider = {};

function provider.test_password(username, token)
	if not credential_valid(username, token) then
		return nil, "Auth failed. Invalid credential.";
	end
	return true;
end

function provider.set_password()
	return nil, "Accounts sign in with the bureau server's credentials; they have no password here.";
end

function provider.user_exists(username)
	if not accounts:get(username) then
		return nil, "Auth failed. Invalid username";
	end
	return true;
end

function provider.users()
	return accounts:users();
end

function provider.create_user(username, password)
	if password ~= nil then
		module:log("info", "account %s: the password given is not kept (the bureau's credentials sign in)", username);
	end
	-- Something to keep: the store forgets an empty record.
	return accounts:set(username, { credentials = "bureau" });
end

function provider.delete_user(username)
	return accounts:set(username, nil);
end

function provider.get_sasl_handler(session)
	return new_sasl(host, {
		plain_test = function (_, username, token)
			local valid, trouble, rooms = credential_valid(username, token);
			if trouble and session then
				session:close({ condition = "internal-server-error"; text = "The credential could not be checked" });
			end
			if valid and session then
				-- Kept in memory with the stream, for the checks while it lives (recheck_later).
				session.qindra_credential = token;
				keep_yes(session, rooms);
			end
			return valid, true;
		end;
	});
end

module:provides("auth", provider);

module:hook("authentication-success", function (event)
	recheck_later(event.session);
end);

-- A stream that resumes a hibernating session (stream management) signed in with a credential of its
-- own: the session it resumes goes on with that one, and the resuming stream's questions stop.
module:hook("smacks-hibernation-end", function (event)
	local credential = event.origin.qindra_credential;
	if not credential then
		return;
	end
	event.origin.qindra_credential = nil;
	-- The same credential is being asked about already.
	if event.resumed.qindra_credential ~= credential then
		event.resumed.qindra_credential = credential;
		event.resumed.qindra_yes = event.origin.qindra_yes;
		recheck_later(event.resumed);
	end
end);

-- The account asks for its bookmarks (its list of groups): unless the stream has a yes younger than the
-- recheck interval, whose rooms it was made a member of already, the bureau server is asked first which
-- class rooms it belongs to now, so that a room a teacher's approval opened is listed. The answer waits
-- for that question (within the check's time limit); whatever the bureau server says, the bookmarks are
-- then answered as they are.
-- A query of one's own without an address comes as one to the bare address, ahead of mod_pep's handler.
module:hook("iq/bare/http://jabber.org/protocol/pubsub:pubsub", function (event)
	local session = event.origin;
	local items = event.stanza.tags[1]:get_child("items");
	local credential = session.qindra_credential;
	if not (event.to_self and event.stanza.attr.type == "get" and items and items.attr.node == bookmarks_node
		and credential and async.ready()) or recent_yes(session) then
		return;
	end
	local wait, done = async.waiter(1, true);
	ask_bureau(session.username, credential, function (valid, _, rooms)
		if valid and not session.destroyed and session.qindra_credential == credential then
			join_class_rooms(session.username, rooms);
			keep_yes(session, rooms);
		end
		done();
	end);
	wait();
end, 10);
