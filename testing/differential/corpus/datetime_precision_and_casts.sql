-- A datetime moved by an interval keeps the finer of the two fractions of a
-- second (TIMESTAMP(1) + INTERVAL SECOND(2) is a TIMESTAMP(2)); an interval
-- literal without a written fractional precision has 9 digits. Values are
-- read as text, which shows the result's digits.

-- @name: dtp_timestamp_literal_plus_and_minus_second_intervals
-- @departure: SQLite has no INTERVAL
-- @row: '2020-01-01 00:01:00.25', '2020-01-01 00:01:00.25', '2020-01-01 00:00:58.75', '2020-01-01 00:01:00.250000000', '2025-01-01 00:00:00.25'
SELECT CAST({ts '2020-01-01 00:00:59.5'} + INTERVAL '0.75' SECOND(2,2) AS VARCHAR(40)) AS a, CAST(INTERVAL '0.75' SECOND(2,2) + {ts '2020-01-01 00:00:59.5'} AS VARCHAR(40)) AS b, CAST({ts '2020-01-01 00:00:59.5'} - INTERVAL '0.75' SECOND(2,2) AS VARCHAR(40)) AS c, CAST({ts '2020-01-01 00:00:59.5'} + INTERVAL '0.75' SECOND AS VARCHAR(40)) AS d, CAST(TIMESTAMP '2024-12-31 23:59:59.5' + INTERVAL '0.75' SECOND(2,2) AS VARCHAR(40)) AS e FROM customers WHERE cust_no = 1;

-- @name: dtp_timestamp_literal_with_day_time_intervals
-- @departure: SQLite has no INTERVAL
-- @row: '2024-03-01 00:00:00.0009', '2024-03-10 09:00:00.25', '2024-01-01 01:00:00.099999', '2024-02-29 12:00:00.5', '2024-03-03 00:00:00.25'
SELECT CAST(TIMESTAMP '2024-02-28 23:59:59.9999' + INTERVAL '1 00:00:00.001' DAY TO SECOND(3) AS VARCHAR(40)) AS a, CAST(TIMESTAMP '2024-03-10 10:00:00.5' - INTERVAL '1:00:00.25' HOUR TO SECOND(2) AS VARCHAR(40)) AS b, CAST(INTERVAL '59:59.999999' MINUTE TO SECOND(6) + TIMESTAMP '2024-01-01 00:00:00.1' AS VARCHAR(40)) AS c, CAST(TIMESTAMP '2024-03-01 12:00:00.5' + INTERVAL '-1' DAY AS VARCHAR(40)) AS d, CAST(TIMESTAMP '2024-03-01 12:00:00.25' - INTERVAL '-1 12' DAY TO HOUR AS VARCHAR(40)) AS e FROM customers WHERE cust_no = 1;

-- @name: dtp_timestamp_literal_with_year_month_intervals
-- @departure: SQLite has no INTERVAL
-- @row: '2024-02-29 08:00:00.5', '2023-02-28 08:00:00.125', '2025-02-28 00:00:00.5'
SELECT CAST(TIMESTAMP '2024-01-31 08:00:00.5' + INTERVAL '1' MONTH AS VARCHAR(40)) AS a, CAST(TIMESTAMP '2024-08-31 08:00:00.125' - INTERVAL '1-6' YEAR TO MONTH AS VARCHAR(40)) AS b, CAST(INTERVAL '1' YEAR + TIMESTAMP '2024-02-29 00:00:00.5' AS VARCHAR(40)) AS c FROM customers WHERE cust_no = 1;

-- A TIME keeps its own fraction and takes the interval's.
-- @name: dtp_time_literal_plus_and_minus_intervals
-- @departure: SQLite has no INTERVAL
-- @row: '00:00:00.05', '09:59:59.5', '11:00:00.123', '11:30:00.25', '23:00:09.9999'
SELECT CAST(TIME '23:59:59.9' + INTERVAL '0.15' SECOND(2,2) AS VARCHAR(20)) AS a, CAST(TIME '10:00:00' - INTERVAL '0.5' SECOND(2,1) AS VARCHAR(20)) AS b, CAST(TIME '10:00:00.123' + INTERVAL '1' HOUR AS VARCHAR(20)) AS c, CAST(TIME '10:00:00.25' + INTERVAL '1:30' HOUR TO MINUTE AS VARCHAR(20)) AS d, CAST(TIME '00:00:10' - INTERVAL '1:00:00.0001' HOUR TO SECOND(4) AS VARCHAR(20)) AS e FROM customers WHERE cust_no = 1;

-- @name: dtp_date_literal_plus_and_minus_intervals
-- @departure: SQLite has no INTERVAL; its date() clamps no month end
-- @row: '2024-02-29', '2024-02-29', '2026-02-28', '2024-03-01', '2024-02-29'
SELECT CAST(DATE '2024-01-31' + INTERVAL '1' MONTH AS VARCHAR(20)) AS a, CAST(DATE '2024-03-31' - INTERVAL '1' MONTH AS VARCHAR(20)) AS b, CAST(DATE '2024-08-31' + INTERVAL '1-6' YEAR TO MONTH AS VARCHAR(20)) AS c, CAST(DATE '2024-02-28' + INTERVAL '2' DAY AS VARCHAR(20)) AS d, CAST(DATE '2024-03-01' - INTERVAL '1' DAY AS VARCHAR(20)) AS e FROM customers WHERE cust_no = 1;

-- The value itself carries the fraction, fetched as a timestamp.
-- @name: dtp_timestamp_plus_interval_fetched_as_a_timestamp
-- @departure: SQLite has no INTERVAL
-- @row: datetime(2020, 1, 1, 0, 1, 0, 250000), datetime(2020, 1, 1, 0, 0, 58, 750000)
SELECT {ts '2020-01-01 00:00:59.5'} + INTERVAL '0.75' SECOND(2,2) AS a, {ts '2020-01-01 00:00:59.5'} - INTERVAL '0.75' SECOND(2,2) AS b FROM customers WHERE cust_no = 1;

-- created is a TIMESTAMP(3): a finer interval makes the sum a TIMESTAMP(4)
-- (its text the millisecond text and the tenth of a millisecond), a
-- coarser one keeps three digits (none when they are all 0).
-- @name: dtp_column_plus_a_finer_interval
-- @departure: SQLite has no INTERVAL
-- @sqlite: SELECT cust_no, created || '5' AS t FROM customers
SELECT cust_no, CAST(created + INTERVAL '0.0005' SECOND(2,4) AS VARCHAR(30)) AS t FROM customers;

-- @name: dtp_column_minus_a_coarser_interval
-- @departure: SQLite has no INTERVAL
-- @sqlite: SELECT cust_no, replace(strftime('%Y-%m-%d %H:%M:%f', created, '-1.25 seconds'), '.000', '') AS t FROM customers
SELECT cust_no, CAST(created - INTERVAL '1.25' SECOND(2,2) AS VARCHAR(30)) AS t FROM customers;

-- @name: dtp_interval_on_the_left_of_a_column
-- @departure: SQLite has no INTERVAL
-- @sqlite: SELECT cust_no, replace(strftime('%Y-%m-%d %H:%M:%f', created, '+2 days', '+0.5 seconds'), '.000', '') AS t FROM customers
SELECT cust_no, CAST(INTERVAL '2 00:00:00.5' DAY TO SECOND(1) + created AS VARCHAR(30)) AS t FROM customers;

-- @name: dtp_column_plus_a_month_where_the_day_fits
-- @departure: SQLite has no INTERVAL; its date() clamps no month end
-- @sqlite: SELECT cust_no, replace(strftime('%Y-%m-%d %H:%M:%f', created, '+1 months'), '.000', '') AS t FROM customers WHERE CAST(strftime('%d', created) AS INTEGER) <= 28
SELECT cust_no, CAST(created + INTERVAL '1' MONTH AS VARCHAR(30)) AS t FROM customers WHERE {fn DAYOFMONTH(created)} <= 28;

-- Finer sums sorted, compared and kept distinct by the engine's tables.
-- @name: dtp_finer_sums_sorted_and_distinct
-- @departure: SQLite has no INTERVAL
-- @sqlite: SELECT DISTINCT created || '5' AS t FROM customers WHERE created IS NOT NULL ORDER BY 1
SELECT DISTINCT CAST(created + INTERVAL '0.0005' SECOND(2,4) AS VARCHAR(30)) AS t FROM customers WHERE created + INTERVAL '0.0005' SECOND(2,4) > created ORDER BY 1;

-- A CAST of any value to CHAR(n), VARCHAR(n), NCHAR(n) or NCHAR VARYING(n)
-- keeps its first n characters, as a CAST of its text would: never more,
-- and no temporary table of DISTINCT, GROUP BY, a sort or a join meets a
-- longer value than its column.

-- @name: cast_short_datetimes_as_their_text
-- @departure: SQLite's CAST keeps the whole text whatever the length
-- @row: '2', '2', '2024', '22', '2024', '2024-01'
SELECT CAST(TIMESTAMP '2024-01-31 22:00:00' AS VARCHAR(1)) AS a, CAST('2024-01-31 22:00:00' AS VARCHAR(1)) AS b, CAST(DATE '2024-01-31' AS CHAR(4)) AS c, CAST(TIME '22:10:00' AS VARCHAR(2)) AS d, CAST(DATE '2024-01-31' AS NCHAR VARYING(4)) AS e, CAST(TIMESTAMP '2024-01-31 22:00:00.125' AS NCHAR(7)) AS f FROM customers WHERE cust_no = 1;

-- @name: cast_short_number_literals
-- @departure: SQLite's CAST keeps the whole text whatever the length
-- @row: '12', '-12', '12.', '9876', '12', '1'
SELECT CAST(12345 AS VARCHAR(2)) AS a, CAST(-12345 AS CHAR(3)) AS b, CAST(12.50 AS VARCHAR(3)) AS c, CAST(CAST(9876543210 AS BIGINT) AS VARCHAR(4)) AS d, CAST(12345 AS NCHAR(2)) AS e, CAST(CAST(1.5 AS DOUBLE PRECISION) AS VARCHAR(1)) AS f FROM customers WHERE cust_no = 1;

-- @name: cast_short_intervals_guids_bits_and_bytes
-- @departure: SQLite has no INTERVAL, GUID or BIT
-- @row: '1 02', '-3', '12345678', '1', '0A0', '1 02:03:04.5'
SELECT CAST(INTERVAL '1 02:03:04.5' DAY TO SECOND(1) AS VARCHAR(4)) AS a, CAST(INTERVAL '-3' DAY AS VARCHAR(2)) AS b, CAST({guid '12345678-0000-0000-0000-000000000001'} AS VARCHAR(8)) AS c, CAST(CAST(1 AS BIT) AS VARCHAR(1)) AS d, CAST(0x0A0B AS VARCHAR(3)) AS e, CAST(INTERVAL '1 02:03:04.5' DAY TO SECOND(1) AS VARCHAR(40)) AS f FROM customers WHERE cust_no = 1;

-- @name: cast_short_number_columns
-- @departure: SQLite's CAST keeps the whole text whatever the length
-- @sqlite: SELECT cust_no, substr(CAST(cust_no AS TEXT), 1, 1) AS a, substr(CAST(-age AS TEXT), 1, 2) AS b, substr(CAST(visits AS TEXT), 1, 5) AS c, substr(CAST(balance AS TEXT), 1, 3) AS d, substr(CAST(lifetime_value AS TEXT), 1, 4) AS e FROM customers WHERE balance >= 100 AND lifetime_value >= 1000
SELECT cust_no, CAST(cust_no AS VARCHAR(1)) AS a, CAST(-age AS CHAR(2)) AS b, CAST(visits AS VARCHAR(5)) AS c, CAST(balance AS VARCHAR(3)) AS d, CAST(lifetime_value AS NCHAR VARYING(4)) AS e FROM customers WHERE balance >= 100 AND lifetime_value >= 1000;

-- @name: cast_short_timestamp_column_distinct
-- @departure: SQLite's CAST keeps the whole text whatever the length
-- @sqlite: SELECT DISTINCT substr(created, 1, 4) AS y FROM customers
SELECT DISTINCT CAST(created AS VARCHAR(4)) AS y FROM customers;

-- @name: cast_short_timestamp_column_grouped
-- @departure: SQLite's CAST keeps the whole text whatever the length
-- @sqlite: SELECT substr(created, 1, 7) AS m, COUNT(*) AS n FROM customers GROUP BY substr(created, 1, 7)
SELECT CAST(created AS VARCHAR(7)) AS m, COUNT(*) AS n FROM customers GROUP BY CAST(created AS VARCHAR(7));

-- @name: cast_short_timestamp_column_sorted
-- @departure: SQLite's CAST keeps the whole text whatever the length
-- @sqlite: SELECT cust_no, substr(created, 1, 10) AS d FROM customers WHERE created IS NOT NULL ORDER BY substr(created, 1, 10) DESC, cust_no
SELECT cust_no, CAST(created AS CHAR(10)) AS d FROM customers WHERE created IS NOT NULL ORDER BY CAST(created AS CHAR(10)) DESC, cust_no;

-- @name: cast_short_timestamp_columns_joined
-- @departure: SQLite's CAST keeps the whole text whatever the length
-- @sqlite: SELECT substr(c.created, 1, 4) AS y, COUNT(*) AS n FROM customers c JOIN orders o ON substr(c.created, 1, 4) = substr(o.placed, 1, 4) GROUP BY substr(c.created, 1, 4)
SELECT CAST(c.created AS VARCHAR(4)) AS y, COUNT(*) AS n FROM customers c JOIN orders o ON CAST(c.created AS VARCHAR(4)) = CAST(o.placed AS VARCHAR(4)) GROUP BY CAST(c.created AS VARCHAR(4));

-- @name: cast_short_number_column_grouped_in_a_derived_table
-- @departure: SQLite's CAST keeps the whole text whatever the length
-- @sqlite: SELECT d, COUNT(*) AS n FROM (SELECT substr(CAST(cust_no AS TEXT), 1, 1) AS d FROM customers) x GROUP BY d
SELECT d, COUNT(*) AS n FROM (SELECT CAST(cust_no AS VARCHAR(1)) AS d FROM customers) x GROUP BY d;

-- @name: cast_short_timestamps_in_a_union
-- @departure: SQLite's CAST keeps the whole text whatever the length
-- @sqlite: SELECT substr(created, 1, 4) AS y FROM customers UNION SELECT substr(placed, 1, 4) FROM orders
SELECT CAST(created AS VARCHAR(4)) AS y FROM customers UNION SELECT CAST(placed AS VARCHAR(4)) FROM orders;

-- A value whose type its column cannot take is refused when the statement
-- is prepared, with the two types named; no row of the statement is
-- written.

-- @name: write_type_date_into_an_integer_column
-- @error: 22018
INSERT INTO orders (_id) VALUES ({d '2024-01-01'});

-- @name: write_type_number_into_a_timestamp_in_a_later_row
-- @error: 22018
INSERT INTO orders (_id, placed) VALUES (900001, {ts '2024-01-01 00:00:00'}), (900002, 5);

-- @name: write_type_nothing_written_by_the_refused_rows
SELECT COUNT(*) AS n FROM orders WHERE _id IN (900001, 900002);

-- @name: write_type_update_of_a_timestamp_from_an_integer_column
-- @error: 22018
UPDATE orders SET placed = cust_no WHERE _id = 1;

-- @name: write_type_update_refused_without_a_row_to_change
-- @error: 22018
UPDATE orders SET cust_no = {d '2024-01-01'} WHERE _id < 0;

-- @name: write_type_text_and_null_still_written
-- @write: INSERT INTO orders (_id, placed, status) VALUES (900003, '2024-01-02 03:04:05', NULL)
-- @undo: DELETE FROM orders WHERE _id = 900003
SELECT _id, placed, status FROM orders WHERE _id = 900003;
