<COMPONENT CLASS="TDashboard" USES="SysUtils" PROPERTIES="User:string;Runs:Integer">
<METHOD NAME="OnCreate"><% User := 'kim'; Sales.Points := 5; %></METHOD>
<METHOD NAME="OnStart"><% Runs := Runs + 1; %></METHOD>
<METHOD NAME="OnStop"><p class="bye">Dashboard stopped after <% Outputstream.write(IntToStr(Runs)); %> run(s)</p></METHOD>
<METHOD NAME="Sidebar" PARAMETERS="const Title: string"><aside><h4><% Outputstream.write(Title); %></h4>
<WEBCOMPONENT NAME="Weather" CLASS="TWidget" FILE="widget"/>
</aside></METHOD>
<header><h1>Hello, <% Outputstream.write(User); %></h1></header>
<WEBCOMPONENT NAME="Sales" CLASS="TChart" FILE="chart"/>
<% Sidebar('Today'); %>
</COMPONENT>
