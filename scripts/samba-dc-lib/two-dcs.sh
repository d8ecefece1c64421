# shellcheck shell=bash disable=SC2154  # realm, domain, ready_timeout: set by scripts/samba-dc
# The test domain of two DCs for scripts/samba-dc: dc1 (provisioned: PDC emulator and RID
# master) and dc2 (joined), in one network namespace of their own, each DC in a mount
# namespace of its own. Sourced, not run; needs dc-common.sh.

two_namespace=orvenda-2dc
two_state=/run/orvenda-2dc
two_client=$two_state/client
two_password_file=$two_state/admin-password
dc_addresses=([1]=127.0.0.2 [2]=127.0.0.3)
base_dn=DC=${realm,,}
base_dn=${base_dn//./,DC=}
partitions=("$base_dn" "CN=Configuration,$base_dn" "CN=Schema,CN=Configuration,$base_dn"
    "DC=DomainDnsZones,$base_dn" "DC=ForestDnsZones,$base_dn")
# Samba registers its own DNS records only for addresses outside 127.0.0.0/8 and with nsupdate,
# neither of which holds here; samba-tool over RPC on every address does it.
dns_update_option="--option=dns update command=/usr/sbin/samba_dnsupdate --all-interfaces \
--use-samba-tool"
replicate_timeout=180

dc_folder() { echo "$two_state/dc$1"; }

# The number of a DC named on the command line.
dc_number() { # NAME
    case "$1" in
    dc1) echo 1 ;;
    dc2) echo 2 ;;
    *)
        say "no DC '$1' in the test domain: name dc1 or dc2"
        return 64
        ;;
    esac
}

two_dcs_exist() { [ -f "$two_state/auth" ]; }

require_two_dcs() {
    two_dcs_exist || { say "no two-DC domain is up: run 'scripts/samba-dc up --dcs 2' first"; return 1; }
}

# samba-tool inside the namespace as the domain's Administrator; the password goes through
# the environment, where other users cannot read it, not the command line.
samba_tool_as_admin() {
    PASSWD="$(cat "$two_password_file")" ip netns exec "$two_namespace" \
        samba-tool "$@" -U Administrator
}

create_two_dc_namespace() {
    local etc=/etc/netns/$two_namespace
    ip netns add "$two_namespace"
    ip -n "$two_namespace" link set lo up
    ip -n "$two_namespace" addr add "${dc_addresses[1]}/8" dev lo
    ip -n "$two_namespace" addr add "${dc_addresses[2]}/8" dev lo
    mkdir -p "$etc/samba" "$two_client"/{lock,cache,state,private}
    # Both DCs serve DNS: while one is down, the resolver is refused by it at once and asks the
    # other.
    printf 'search %s\nnameserver %s\nnameserver %s\noptions timeout:1 attempts:2\n' \
        "${realm,,}" "${dc_addresses[1]}" "${dc_addresses[2]}" >"$etc/resolv.conf"
    printf '127.0.0.1 localhost\n%s dc1.%s dc1\n%s dc2.%s dc2\n' \
        "${dc_addresses[1]}" "${realm,,}" "${dc_addresses[2]}" "${realm,,}" >"$etc/hosts"
    write_krb5_conf "$two_client/krb5.conf" "${dc_addresses[1]}" "${dc_addresses[2]}"
    # The clients' caches of their own: the DC locator's cache (gencache.tdb) would otherwise be
    # the machine's, shared with any other test domain named the same.
    write_client_conf "$etc/samba/smb.conf" \
        "lock directory = $two_client/lock" "cache directory = $two_client/cache" \
        "state directory = $two_client/state" "private dir = $two_client/private" \
        "ncalrpc dir = $two_client/lock/ncalrpc"
}

dc_pid() { cat "$(dc_folder "$1")/samba.pid" 2>/dev/null || true; }

dc_runs() { # N
    local pid
    pid=$(dc_pid "$1")
    [ -n "$pid" ] && [ "$(readlink "/proc/$pid/exe" 2>/dev/null)" = /usr/sbin/samba ]
}

# Starts DC N on its database. Each DC gets a /run/samba of its own: smbd finds its winbindd by
# that fixed path, so two DCs sharing it would talk to one winbindd. ip, unshare and sh each
# exec the next, so $! is samba itself.
start_two_dc() { # N
    local n=$1 dir
    dir=$(dc_folder "$n")
    if dc_runs "$n"; then
        say "dc$n runs already"
        return 0
    fi
    # shellcheck disable=SC2016  # $1 is sh's own argument
    ip netns exec "$two_namespace" unshare --mount --propagation private \
        sh -c 'mount -t tmpfs -o mode=0755 tmpfs /run/samba && exec samba -i -s "$1"' \
        sh "$dir/etc/smb.conf" </dev/null >>"$dir/log/samba.out" 2>&1 &
    echo $! >"$dir/samba.pid"
    # Its end is no job of this shell's: a kill would otherwise be reported here.
    disown
    wait_until_answers "$two_namespace" "$!" "${dc_addresses[$n]}" "$two_state/auth" \
        "$dir/log/samba.out" "dc$n"
}

# The processes of DC N still alive, found by its mount namespace, which nothing else shares.
live_processes_of_dc() { # MOUNT_NAMESPACE
    local p
    for p in $(ip netns pids "$two_namespace"); do
        # A process that has ended no longer has namespaces.
        [ "$(readlink "/proc/$p/ns/mnt" 2>/dev/null)" = "$1" ] && echo "$p"
    done
    return 0
}

# What a crash of DC N looks like: SIGKILL of every process of its samba; its database stays.
kill_two_dc() { # N
    local n=$1 pid namespace victims=() started=$SECONDS
    pid=$(dc_pid "$n")
    if ! dc_runs "$n"; then
        say "dc$n does not run"
        rm -f "$(dc_folder "$n")/samba.pid"
        return 0
    fi
    namespace=$(readlink "/proc/$pid/ns/mnt")
    mapfile -t victims < <(live_processes_of_dc "$namespace")
    kill -KILL "${victims[@]}" 2>/dev/null || true
    while [ -n "$(live_processes_of_dc "$namespace")" ]; do
        if ((SECONDS - started > 10)); then
            say "dc$n's processes $(live_processes_of_dc "$namespace" | tr '\n' ' ')live on"
            return 1
        fi
        sleep 0.1
    done
    rm -f "$(dc_folder "$n")/samba.pid"
    say "dc$n killed (${#victims[@]} processes)"
}

# dc2 joins the domain through dc1 by name, over NTLM, its netbios name set (it would be this
# machine's otherwise).
join_dc2() {
    local dir options=() started=$SECONDS guid
    dir=$(dc_folder 2)
    mapfile -t options < <(dc_options "$dir" "${dc_addresses[2]}")
    mkdir -p "$dir/etc" "$dir/log" "$dir/run"
    : >"$dir/etc/smb.conf"
    if ! samba_tool_as_admin domain join "$realm" DC -s "$dir/etc/smb.conf" \
        --targetdir="$dir" --server="dc1.${realm,,}" --realm="$realm" \
        --dns-backend=SAMBA_INTERNAL --option="netbios name=DC2" --option="workgroup=$domain" \
        "${options[@]}" "$dns_update_option" >"$dir/log/join.log" 2>&1; then
        cat "$dir/log/join.log" >&2
        return 1
    fi
    localise_dc_conf "$dir/etc/smb.conf"
    say "dc2 joined in $((SECONDS - started))s"
    # The join registers no DNS record for a loopback address: dc2's name and its
    # replication alias (<NTDS Settings GUID>._msdcs) by hand, on dc1.
    guid=$(ldbsearch -H "$dir/private/sam.ldb" -s base -b \
        "CN=NTDS Settings,CN=DC2,CN=Servers,CN=Default-First-Site-Name,CN=Sites,CN=Configuration,$base_dn" \
        objectGUID | awk '/^objectGUID:/ {print $2}')
    [ -n "$guid" ] || { say "dc2's NTDS Settings have no GUID"; return 1; }
    samba_tool_as_admin dns add "${dc_addresses[1]}" "${realm,,}" dc2 A "${dc_addresses[2]}" \
        >>"$dir/log/join.log"
    samba_tool_as_admin dns add "${dc_addresses[1]}" "_msdcs.${realm,,}" "$guid" CNAME \
        "dc2.${realm,,}" >>"$dir/log/join.log"
}

# DC at address DEST pulls the PARTITIONS from DC SOURCE now, and becomes one SOURCE notifies
# of its changes (--add-ref).
pull_partitions() { # DEST_ADDRESS SOURCE_NAME PARTITION...
    local dest=$1 source=$2 partition
    shift 2
    for partition in "$@"; do
        samba_tool_as_admin drs replicate "$dest" "$source" "$partition" --add-ref >/dev/null ||
            return 1
    done
}

# True when each DC's up-to-dateness vector holds everything the other DC wrote: in every
# partition, or in the one named (DOMAIN, CONFIGURATION, ...).
dcs_converged() { # [PARTITION_NAME]
    samba_tool_as_admin drs uptodateness -H "ldap://${dc_addresses[1]}" --maximum --json \
        ${1:+--partition="$1"} 2>/dev/null | /usr/bin/python3 -c '
import json, sys
partitions = json.load(sys.stdin)
sys.exit(0 if partitions and all(p["maximum"] == 0 for p in partitions.values()) else 1)'
}

# Replication both ways, forced, until both DCs hold the same: of the domain's accounts (the
# domain partition, what the tests load), or with "all" of every partition.
replicate() { # [all]
    local started=$SECONDS which=DOMAIN replicated=("$base_dn")
    if [ "${1:-}" = all ]; then
        which=""
        replicated=("${partitions[@]}")
    fi
    until pull_partitions "${dc_addresses[2]}" dc1 "${replicated[@]}" 2>/dev/null &&
          pull_partitions "${dc_addresses[1]}" dc2 "${replicated[@]}" 2>/dev/null &&
          dcs_converged "$which"; do
        if ((SECONDS - started > replicate_timeout)); then
            say "the DCs did not converge within ${replicate_timeout}s; their logs: $two_state/dc*/log"
            return 1
        fi
        sleep 1
    done
    say "dc1 and dc2 converged after $((SECONDS - started))s"
}

# The knowledge consistency checker of DC N, once it takes the request: just after a start, or
# right after the other DC's, it answers that it is busy.
run_consistency_checker() { # N
    local tries=0
    until samba_tool_as_admin drs kcc "${dc_addresses[$1]}" >/dev/null 2>&1; do
        if ((++tries == 15)); then
            samba_tool_as_admin drs kcc "${dc_addresses[$1]}"
            return 1
        fi
        sleep 2
    done
}

down_two_dcs() {
    remove_namespace "$two_namespace"
    rm -rf "/etc/netns/$two_namespace" "$two_state"
}

up_two_dcs() {
    local started=$SECONDS
    down_two_dcs
    mkdir -p "$two_state"
    chmod 700 "$two_state"
    create_two_dc_namespace
    generate_admin_password "$two_password_file"
    write_auth_file "$two_state/auth" "$two_password_file"
    provision_dc "$two_namespace" "$(dc_folder 1)" dc1 "${dc_addresses[1]}" \
        "${dc_addresses[1]}" "$two_password_file" "$dns_update_option"
    start_two_dc 1
    join_dc2
    start_two_dc 2
    # Left alone, the DCs would first replicate at their periodic run (five minutes) and dc1
    # would not notify dc2 of its changes until dc2 asked for them: the knowledge consistency
    # checker on both makes their connections, the forced pulls the rest.
    run_consistency_checker 2
    run_consistency_checker 1
    replicate all
    say "two-DC domain $realm up after $((SECONDS - started))s"
}

run_inside_two_dcs() {
    require_two_dcs || return 1
    ORVENDA_TEST_DC_SERVER=dc1 ORVENDA_TEST_DC_ADDRESS=${dc_addresses[1]} \
        ORVENDA_TEST_DC_DOMAIN=$domain ORVENDA_TEST_DC_REALM=$realm \
        ORVENDA_TEST_DC_SAM="$(dc_folder 1)/private/sam.ldb" \
        ORVENDA_TEST_DC_CONFIG="$(dc_folder 1)/etc/smb.conf" \
        ORVENDA_TEST_DC_CONTROL="$(realpath "$0")" ORVENDA_TEST_DC_COUNT=2 \
        ORVENDA_TEST_DC2_SERVER=dc2 ORVENDA_TEST_DC2_ADDRESS=${dc_addresses[2]} \
        ORVENDA_TEST_DC2_SAM="$(dc_folder 2)/private/sam.ldb" \
        ORVENDA_AUTH_FILE="$two_state/auth" KRB5_CONFIG="$two_client/krb5.conf" \
        ip netns exec "$two_namespace" "$@"
}
