-- Prosody for Qindra's instant messaging. scripts/im-server fills in the @NAMES@ and writes the
-- result into the server's folder; everything Prosody keeps (accounts, rooms, archive, uploads,
-- log, certificate) stays in that folder.

-- Loopback only, no other servers, no registration: accounts and rooms come from tools/im-provision.
interfaces = { "127.0.0.1" }
local_interfaces = { "127.0.0.1" }
c2s_ports = { @C2S_PORT@ }
c2s_direct_tls_ports = { }
-- Chat stanzas are small and answered at once: send each without waiting for the previous one's
-- acknowledgement.
network_settings = { nagle = false }
s2s_ports = { }
-- The push component of the simulated bureau server connects here.
component_ports = { @COMPONENT_PORT@ }
component_interfaces = { "127.0.0.1" }
http_ports = { @HTTP_PORT@ }
http_interfaces = { "127.0.0.1" }
https_ports = { }
http_default_host = "@UPLOAD_DOMAIN@"
http_external_url = "http://127.0.0.1:@HTTP_PORT@/"

pidfile = "@DIR@/prosody.pid"
data_path = "@DIR@/data"
admin_socket = "@DIR@/data/prosody.sock"
log = { info = "@DIR@/prosody.log" }

-- qindra_stanza_trust (copied into plugins/, loaded on the rooms too) strips what a client wrote in the
-- place of the server's word: another account's archive id, a room sender's account. qindra_rooms holds
-- the rules of class room membership, which the provisioning and mod_auth_qindra both follow.
modules_enabled = {
    "disco"; "roster"; "saslauth"; "tls"; "ping"; "time"; "version";
    "pep"; "private"; "bookmarks";
    "smacks"; "mam"; "carbons"; "csi_simple";
    "admin_shell"; "posix";
    "qindra_sqlite"; "qindra_stanza_trust"; "qindra_rooms";
}
modules_disabled = { "s2s"; "register"; "offline" }
allow_registration = false

-- TLS is required; the self-signed certificate is the one clients trust.
c2s_require_encryption = true
ssl = { certificate = "@DIR@/server.crt"; key = "@DIR@/server.key" }

-- Accounts, rooms and the archive live in SQLite (data/prosody.sqlite). Prosody's file storage keeps an
-- account's whole archive in one file, capped at 10,000 entries: from there every new message trimmed
-- and rewrote the file, and the archive stopped growing. SQL storage appends a row and has no cap.
-- The database runs in write-ahead-log mode (mod_qindra_sqlite, copied into plugins/), so that a
-- message's commit does not wait for the disk. A server that outgrows one machine moves the same
-- tables to PostgreSQL (driver "PostgreSQL").
storage = "sql"
sql = { driver = "SQLite3"; database = "prosody.sqlite" }

-- How accounts sign in, as scripts/im-server was asked: "qindra" (mod_auth_qindra, copied into
-- plugins/) with the credential the bureau server issued the account's session, checked with the
-- bureau server at each sign-in; "internal_hashed" with a password kept here, one shared by every
-- account, for a bureau server that issues no credentials. The bureau server's address is written into
-- bureau.url once it runs (scripts/im-server bureau); the secret is shared with it through auth.secret.
-- A signed-in stream's credential is checked again every recheck interval (seconds), and the stream ends
-- once the bureau session it came with has.
authentication = "@AUTHENTICATION@"
plugin_paths = { "@DIR@/plugins" }
qindra_bureau_secret = "@AUTH_SECRET@"
qindra_bureau_url_file = "@DIR@/bureau.url"
qindra_bureau_recheck_interval = @RECHECK_SECONDS@
qindra_rooms_host = "@ROOMS_DOMAIN@"

-- A second sign-in with the same resource closes the first session.
conflict_resolve = "kick_old"
smacks_hibernation_time = 60
smacks_max_unacked_stanzas = 0

-- Every one-to-one message is archived, so a client catches up at sign-in from the archive, and reads
-- older history from it a page at a time. Nothing expires and no account's archive has a cap
-- (storage_archive_item_limit stays unset): a device away for long still finds every message it missed.
-- A query answers at most 100 entries, the client's page: it pages on for more.
default_archive_policy = true
archive_expires_after = "never"
max_archive_query_results = 100

VirtualHost "@DOMAIN@"
    admins = { "@ADMIN@@@DOMAIN@" }

-- Class rooms: made and configured by the provisioning account only, archived.
Component "@ROOMS_DOMAIN@" "muc"
    modules_enabled = { "muc_mam"; "qindra_stanza_trust" }
    restrict_room_creation = "admin"
    muc_room_default_persistent = true
    muc_room_default_public = false
    muc_log_by_default = true
    muc_log_all_rooms = true
    muc_log_expires_after = "never"
    admins = { "@ADMIN@@@DOMAIN@" }

-- Attachments: HTTP upload, capped per file and per day.
Component "@UPLOAD_DOMAIN@" "http_file_share"
    http_file_share_size_limit = 16 * 1024 * 1024
    http_file_share_daily_quota = 256 * 1024 * 1024
    http_file_share_access = { "@DOMAIN@" }

-- Pushes: the simulated bureau server connects as this component (its secret is in this file, which is
-- user-only) and sends each push as a message to the user's bare address.
Component "@PUSH_DOMAIN@"
    component_secret = "@PUSH_SECRET@"
