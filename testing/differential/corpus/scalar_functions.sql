-- The built-in scalar functions that SQLite shares, in the ODBC escape form
-- on the driver's side and SQLite's own spelling beside it; and the integer
-- division that leaves its type.
--
-- The functions wait for the tree builder to build function calls; each
-- drops its @pending once it runs.

-- @name: fn_ucase_lcase
-- @departure: SQLite knows no ODBC escape; it spells the function its own way
-- @sqlite: SELECT _id, upper(status) AS u, lower(status) AS l FROM orders
SELECT _id, {fn UCASE(status)} AS u, {fn LCASE(status)} AS l FROM orders;

-- @name: fn_length
-- @departure: SQLite knows no ODBC escape; it spells the function its own way
-- @sqlite: SELECT _id, length(status) AS n FROM orders
SELECT _id, {fn LENGTH(status)} AS n FROM orders;

-- @name: fn_locate
-- @departure: SQLite knows no ODBC escape; it spells the function its own way
-- @sqlite: SELECT _id, instr(status, 'a') AS p FROM orders
SELECT _id, {fn LOCATE('a', status)} AS p FROM orders;

-- @name: fn_substring
-- @departure: SQLite knows no ODBC escape; it spells the function its own way
-- @sqlite: SELECT _id, substr(status, 2, 3) AS s FROM orders
SELECT _id, {fn SUBSTRING(status, 2, 3)} AS s FROM orders;

-- @name: fn_left_right
-- @departure: SQLite knows no ODBC escape; it spells the function its own way
-- @sqlite: SELECT _id, substr(status, 1, 2) AS l, substr(status, -2) AS r FROM orders
SELECT _id, {fn LEFT(status, 2)} AS l, {fn RIGHT(status, 2)} AS r FROM orders;

-- @name: fn_replace
-- @departure: SQLite knows no ODBC escape; it spells the function its own way
-- @sqlite: SELECT _id, replace(status, 'a', 'o') AS r FROM orders
SELECT _id, {fn REPLACE(status, 'a', 'o')} AS r FROM orders;

-- @name: fn_concat_trim
-- @departure: SQLite knows no ODBC escape; it spells the function its own way
-- @sqlite: SELECT _id, ltrim('  ' || status) AS t FROM orders
SELECT _id, {fn LTRIM({fn CONCAT('  ', status)})} AS t FROM orders;

-- @name: fn_ifnull
-- @departure: SQLite knows no ODBC escape; it spells the function its own way
-- @sqlite: SELECT cust_no, ifnull(address_city, 'none') AS c FROM customers
SELECT cust_no, {fn IFNULL(address_city, 'none')} AS c FROM customers;

-- @name: fn_abs_mod
-- @departure: SQLite knows no ODBC escape; it spells the function its own way
-- @sqlite: SELECT cust_no, abs(age) AS a, cust_no % 7 AS m FROM customers
SELECT cust_no, {fn ABS(age)} AS a, {fn MOD(cust_no, 7)} AS m FROM customers;

-- @name: fn_date_fields
-- @departure: SQLite knows no ODBC escape; it spells the function its own way
-- @sqlite: SELECT _id, CAST(strftime('%Y', placed) AS INTEGER) AS y, CAST(strftime('%m', placed) AS INTEGER) AS m, CAST(strftime('%d', placed) AS INTEGER) AS d FROM orders
SELECT _id, {fn YEAR(placed)} AS y, {fn MONTH(placed)} AS m, {fn DAYOFMONTH(placed)} AS d FROM orders;

-- @name: fn_day_of_week_and_year
-- @departure: SQLite knows no ODBC escape; it spells the function its own way
-- @sqlite: SELECT _id, CAST(strftime('%w', placed) AS INTEGER) + 1 AS w, CAST(strftime('%j', placed) AS INTEGER) AS j FROM orders
SELECT _id, {fn DAYOFWEEK(placed)} AS w, {fn DAYOFYEAR(placed)} AS j FROM orders;

-- @name: fn_timestampadd_day
-- @departure: SQLite knows no ODBC escape; it spells the function its own way
-- @sqlite: SELECT _id, strftime('%Y-%m-%d %H:%M:%f', placed, '+1 day') AS t FROM orders
SELECT _id, {fn TIMESTAMPADD(SQL_TSI_DAY, 1, placed)} AS t FROM orders;

-- @name: fn_in_where
-- @departure: SQLite knows no ODBC escape; it spells the function its own way
-- @sqlite: SELECT _id FROM orders WHERE upper(status) = 'PAID'
SELECT _id FROM orders WHERE {fn UCASE(status)} = 'PAID';

-- 2147483648 is beyond INTEGER, so the literal and the quotient are wider
-- than INTEGER: no overflow.
-- @name: int_min_divided_by_minus_one
SELECT -2147483648 / -1 AS q FROM customers WHERE cust_no = 1;

-- @name: fn_rtrim_of_concat
-- @departure: SQLite knows no ODBC escape; it spells the function its own way
-- @sqlite: SELECT _id, rtrim(status || '  ') || '|' AS t FROM orders
SELECT _id, {fn RTRIM({fn CONCAT(status, '  ')})} || '|' AS t FROM orders;

-- @name: fn_substring_to_the_end
-- @departure: SQLite knows no ODBC escape; it spells the function its own way
-- @sqlite: SELECT _id, substr(status, 3) AS s FROM orders
SELECT _id, {fn SUBSTRING(status, 3)} AS s FROM orders;

-- @name: fn_ascii_char
-- @departure: SQLite knows no ODBC escape; it spells the function its own way
-- @sqlite: SELECT cust_no, unicode(name) AS a, char(cust_no + 64) AS c FROM customers WHERE cust_no <= 26
SELECT cust_no, {fn ASCII(name)} AS a, {fn CHAR(cust_no + 64)} AS c FROM customers WHERE cust_no <= 26;

-- @name: fn_mod_of_a_negative_dividend
-- @departure: SQLite knows no ODBC escape; it spells the function its own way
-- @sqlite: SELECT cust_no, (-cust_no) % 7 AS m, cust_no % -7 AS n FROM customers
SELECT cust_no, {fn MOD(-cust_no, 7)} AS m, {fn MOD(cust_no, -7)} AS n FROM customers;

-- @name: fn_sign_ceiling_floor
-- @departure: SQLite knows no ODBC escape; it spells the function its own way
-- @sqlite: SELECT cust_no, sign(balance) AS s, ceiling(balance) AS c, floor(balance) AS f FROM customers
SELECT cust_no, {fn SIGN(balance)} AS s, {fn CEILING(balance)} AS c, {fn FLOOR(balance)} AS f FROM customers;

-- @name: fn_abs_sqrt_power
-- @departure: SQLite knows no ODBC escape; it spells the function its own way
-- @sqlite: SELECT cust_no, abs(address_geo_lat) AS a, sqrt(age) AS r, power(age, 2) AS p FROM customers
SELECT cust_no, {fn ABS(address_geo_lat)} AS a, {fn SQRT(age)} AS r, {fn POWER(age, 2)} AS p FROM customers;

-- @name: fn_coalesce_nullif
SELECT cust_no, COALESCE(address_city, name) AS c, NULLIF(age, 30) AS n FROM customers;

-- @name: fn_time_fields
-- @departure: SQLite knows no ODBC escape; it spells the function its own way
-- @sqlite: SELECT _id, CAST(strftime('%H', placed) AS INTEGER) AS h, CAST(strftime('%M', placed) AS INTEGER) AS m, CAST(strftime('%S', placed) AS INTEGER) AS s FROM orders
SELECT _id, {fn HOUR(placed)} AS h, {fn MINUTE(placed)} AS m, {fn SECOND(placed)} AS s FROM orders;

-- @name: fn_timestampadd_hour
-- @departure: SQLite knows no ODBC escape; it spells the function its own way
-- @sqlite: SELECT _id, strftime('%Y-%m-%d %H:%M:%f', placed, '-5 hours') AS t FROM orders
SELECT _id, {fn TIMESTAMPADD(SQL_TSI_HOUR, -5, placed)} AS t FROM orders;

-- @name: fn_ucase_in_order_by
-- @departure: SQLite knows no ODBC escape; it spells the function its own way
-- @sqlite: SELECT _id, upper(status) AS u FROM orders ORDER BY upper(status), _id
SELECT _id, {fn UCASE(status)} AS u FROM orders ORDER BY {fn UCASE(status)}, _id;

-- @name: fn_mod_of_the_least_integer
-- @departure: SQLite knows no ODBC escape; it spells the function its own way
-- @sqlite: SELECT cust_no, -2147483648 % -1 AS m FROM customers WHERE cust_no <= 3
SELECT cust_no, {fn MOD(CAST(-2147483648 AS INTEGER), -1)} AS m FROM customers WHERE cust_no <= 3;

-- Characters with trailing blanks counted, and bytes of the UTF-8 text.
-- @name: fn_char_length
-- @departure: SQLite knows no ODBC escape; it spells the function its own way
-- @sqlite: SELECT cust_no, length(address_city) AS n, length(name) AS m FROM customers
SELECT cust_no, {fn CHAR_LENGTH(address_city)} AS n, {fn CHARACTER_LENGTH(name)} AS m FROM customers;

-- @name: fn_char_length_counts_trailing_blanks
-- @departure: SQLite knows no ODBC escape; it spells the function its own way
-- @sqlite: SELECT _id, length(status || '  ') AS n, length(rtrim(status || '  ')) AS l FROM orders
SELECT _id, {fn CHAR_LENGTH({fn CONCAT(status, '  ')})} AS n, {fn LENGTH({fn CONCAT(status, '  ')})} AS l FROM orders;

-- @name: fn_octet_length
-- @departure: SQLite knows no ODBC escape; it spells the function its own way
-- @sqlite: SELECT cust_no, length(CAST(address_city AS BLOB)) AS n FROM customers
SELECT cust_no, {fn OCTET_LENGTH(address_city)} AS n FROM customers;

-- @name: char_length_in_where
-- @departure: SQLite spells the function its own way
-- @sqlite: SELECT cust_no FROM customers WHERE length(address_city) > 6
SELECT cust_no FROM customers WHERE CHAR_LENGTH(address_city) > 6;

-- @name: fn_difference
-- @departure: SQLite has no SOUNDEX and no DIFFERENCE
-- @row: 4, 4, 3, 0
SELECT {fn DIFFERENCE('Robert', 'Rupert')} AS a, {fn DIFFERENCE('Smith', 'Smythe')} AS b, {fn DIFFERENCE('x', 'y')} AS c, {fn DIFFERENCE('Ashcraft', 'Tymczak')} AS d FROM customers WHERE cust_no = 1;

-- EXTRACT takes the fields an interval holds; TIMESTAMPADD moves a date and
-- a timestamp by a column's count.
-- @name: fn_extract_the_fields_of_an_interval
-- @departure: SQLite has no INTERVAL
-- @sqlite: SELECT cust_no, 3 AS h, 4 AS m, 1 AS d FROM customers WHERE cust_no <= 3
SELECT cust_no, EXTRACT(HOUR FROM INTERVAL '3:04' HOUR TO MINUTE) AS h, EXTRACT(MINUTE FROM INTERVAL '3:04' HOUR TO MINUTE) AS m, EXTRACT(DAY FROM INTERVAL '1 02:03:04' DAY TO SECOND) AS d FROM customers WHERE cust_no <= 3;

-- @name: fn_timestampadd_by_a_column
-- @departure: SQLite knows no ODBC escape; the days moved are counted back
-- @sqlite: SELECT _id, cust_no AS n FROM orders
SELECT _id, {fn TIMESTAMPDIFF(SQL_TSI_DAY, placed, {fn TIMESTAMPADD(SQL_TSI_DAY, cust_no, placed)})} AS n FROM orders;

-- The numeric functions typed after their argument take a BIT as the
-- integer 0 or 1 (they once failed on the BIT type, naming a source line).
-- @name: fn_numeric_functions_over_bit
-- @departure: SQLite has no SIGN, FLOOR, CEILING or TRUNCATE
-- @sqlite: SELECT cust_no, active AS a, active AS s, active AS f, active AS c, active AS r, active AS t FROM customers
SELECT cust_no, ABS(active) AS a, SIGN(active) AS s, FLOOR(active) AS f, CEILING(active) AS c, ROUND(active, 0) AS r, TRUNCATE(active, 0) AS t FROM customers;

-- @name: fn_abs_of_bit_in_a_filter
SELECT cust_no FROM customers WHERE ABS(active) = 1 AND MOD(active, 2) = 1;

-- Date and time functions over columns, as users write them.
-- @name: fn_extract_fields_of_a_timestamp_column
-- @departure: SQLite has no EXTRACT
-- @sqlite: SELECT cust_no, CAST(strftime('%Y', created) AS INTEGER), CAST(strftime('%m', created) AS INTEGER), CAST(strftime('%d', created) AS INTEGER), CAST(strftime('%H', created) AS INTEGER) FROM customers
SELECT cust_no, EXTRACT(YEAR FROM created) AS y, EXTRACT(MONTH FROM created) AS m, EXTRACT(DAY FROM created) AS d, EXTRACT(HOUR FROM created) AS h FROM customers;

-- @name: fn_timestampadd_hours_by_a_column
-- @departure: SQLite knows no ODBC escape
-- @sqlite: SELECT cust_no, strftime('%Y-%m-%d %H:%M:%f', created, '+' || age || ' hours') FROM customers WHERE age >= 0
SELECT cust_no, {fn TIMESTAMPADD(SQL_TSI_HOUR, age, created)} AS t FROM customers WHERE age >= 0;

-- @name: fn_timestampdiff_days_from_a_midnight
-- @departure: SQLite knows no ODBC escape
-- @sqlite: SELECT cust_no, CAST(julianday(date(created)) - julianday('2020-01-01') AS INTEGER) FROM customers WHERE created >= '2020-01-01'
SELECT cust_no, {fn TIMESTAMPDIFF(SQL_TSI_DAY, {ts '2020-01-01 00:00:00'}, created)} AS n FROM customers WHERE created >= {ts '2020-01-01 00:00:00'};

-- @name: fn_date_column_plus_an_interval_and_days
-- @departure: SQLite has no DATE type and no INTERVAL
-- @sqlite: SELECT cust_no, date(created, '+1 day'), date(created, '-' || cust_no || ' days') FROM customers
SELECT cust_no, CAST(created AS DATE) + INTERVAL '1' DAY AS a, CAST(created AS DATE) - cust_no AS b FROM customers;

-- The generated dates all lie years back.
-- @name: current_date_arithmetic_in_a_filter
-- @departure: SQLite has no INTERVAL
-- @sqlite: SELECT cust_no FROM customers WHERE created < date('now', '-1 day') AND created > date('now', '-40 years')
SELECT cust_no FROM customers WHERE created < CURRENT_DATE - 1 AND created > CURRENT_TIMESTAMP - INTERVAL '40' YEAR;

-- @name: cast_of_text_to_a_date
-- @departure: SQLite has no DATE type
-- @sqlite: SELECT cust_no, '2020-02-01' FROM customers WHERE created >= '2022-01-01'
SELECT cust_no, CAST('2020-01-31' AS DATE) + 1 AS d FROM customers WHERE CAST(created AS DATE) >= CAST('2022-01-01' AS DATE);
