#!/usr/bin/env bash
# Creates the role and the database of one shop on this computer's PostgreSQL
# server, for several counters to share, and prints the settings the counters
# need. Run it as root or with sudo: the server's own system user "postgres"
# does the work. Running it again keeps what exists and says so.
#
#   sudo bash scripts/server-setup.sh [--no-password] [--host HOST|SOCKETDIR] [--port N] [ROLE [DATABASE]]
#
# ROLE and DATABASE default to pavotill. Without --no-password the role's
# password is asked for (twice, never shown) and the counters connect over
# TCP; with it the role has no password and connects on the local socket,
# where the server checks that the counter's system account has the role's
# name ("peer" authentication). --host and --port pick another server than
# the default one (a socket folder starts with '/').
set -euo pipefail

usage() {
    echo "usage: $(sed -n 's/^#   \(sudo .*\)/\1/p' "$0")"
}

role=pavotill
database=pavotill
with_password=1
host=""
port=""
names=()
while [ $# -gt 0 ]; do
    case "$1" in
    --no-password) with_password=0 ;;
    --host) host=${2:?--host needs a value}; shift ;;
    --host=*) host=${1#*=} ;;
    --port) port=${2:?--port needs a value}; shift ;;
    --port=*) port=${1#*=} ;;
    -h | --help) usage; exit 0 ;;
    -*) usage >&2; exit 2 ;;
    *) names+=("$1") ;;
    esac
    shift
done
[ ${#names[@]} -le 2 ] || { usage >&2; exit 2; }
role=${names[0]:-$role}
database=${names[1]:-$database}
# Plain names need no quoting anywhere: in Bak.ini, in the URL, in ~/.pgpass.
for name in "$role" "$database"; do
    [[ $name =~ ^[a-z_][a-z0-9_]{0,62}$ ]] ||
        { echo "名称只能用小写字母、数字和下划线，并且不以数字开头：$name" >&2; exit 2; }
done
[ -z "$port" ] || [[ $port =~ ^[0-9]+$ ]] || { echo "端口应为数字：$port" >&2; exit 2; }

# From the root folder: the caller's own may be closed to postgres.
as_postgres() (
    cd /
    if [ "$(id -un)" = postgres ]; then
        "$@"
    elif [ "$(id -u)" -eq 0 ]; then
        runuser -u postgres -- "$@"
    else
        sudo -u postgres -- "$@"
    fi
)

server=()
[ -z "$host" ] || server+=(--host="$host")
[ -z "$port" ] || server+=(--port="$port")

# One answer of the server, the names passed as psql variables, never as SQL text.
ask() {
    as_postgres psql "${server[@]}" --dbname=postgres -XAtq -v ON_ERROR_STOP=1 \
        -v role="$role" -v database="$database" -f -
}

ask <<<'select 1' >/dev/null ||
    { echo "无法连接 PostgreSQL 服务器（以系统用户 postgres）。服务器是否已安装并在运行？" >&2; exit 1; }

if [ -n "$(ask <<<"select 1 from pg_roles where rolname = :'role'")" ]; then
    echo "角色 $role 已存在，保留原样。"
    [ $with_password -eq 0 ] ||
        echo "（密码没有改动；要改：sudo -u postgres psql -c '\\password $role'）"
elif [ $with_password -eq 1 ]; then
    echo "新建角色 $role，请输入它的密码（两次）："
    as_postgres createuser "${server[@]}" --login --no-superuser --no-createdb \
        --no-createrole --pwprompt "$role"
    echo "已新建角色 $role。"
else
    as_postgres createuser "${server[@]}" --login --no-superuser --no-createdb \
        --no-createrole "$role"
    echo "已新建角色 $role（没有密码，只能以同名的系统账户在本机的套接字上连接）。"
fi

owner=$(ask <<<"select pg_get_userbyid(datdba) from pg_database where datname = :'database'")
if [ -n "$owner" ]; then
    echo "数据库 $database 已存在（所有者 $owner），保留原样。"
    [ "$owner" = "$role" ] ||
        echo "注意：数据库 $database 的所有者不是 $role，$role 可能无权建表。" >&2
else
    # C collation: text sorts by its bytes, as the program's own file does.
    as_postgres createdb "${server[@]}" --owner="$role" --encoding=UTF8 --locale=C \
        --template=template0 "$database"
    echo "已新建数据库 $database（所有者 $role，UTF8 编码）。"
fi

[ -n "$port" ] || port=$(ask <<<'show port')
if [ -z "$host" ]; then
    if [ $with_password -eq 1 ]; then
        host=localhost
    else
        host=$(ask <<<'show unix_socket_directories')
        host=${host%%,*}
    fi
fi
if [[ $host == /* ]]; then
    url="postgresql://$role@/$database?host=$host&port=$port"
else
    url="postgresql://$role@$host:$port/$database"
fi

cat <<INFO

每台收银电脑的数据文件夹中，Bak.ini 加上这一节：

[Database]
Engine=postgresql
Host=$host
Port=$port
Name=$database
User=$role

或者启动时给出数据库地址：

    pavotill --database '$url'
    pavotool backup --database '$url'

收银电脑在别的电脑上时，Host 写这台服务器的地址，并在服务器的
postgresql.conf（listen_addresses）和 pg_hba.conf 中允许它们连接。
INFO
if [ $with_password -eq 1 ]; then
    cat <<INFO

密码不写进 Bak.ini，也不写进地址：放在运行收银软件的系统账户的 ~/.pgpass 中
（Windows：%APPDATA%\\postgresql\\pgpass.conf），一行：

    $host:$port:$database:$role:密码

然后 chmod 600 ~/.pgpass。
INFO
fi
